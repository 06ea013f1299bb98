/*
 * Scales pixel rectangles to fractions of the texture size, so x 16 in a 64-pixel-wide texture
 * becomes 0.25, and copies pixels by calling draw_image on whichever image is the destination.
 */
#include "window/bitmaps/texture.h"

namespace window::bitmaps {

TextureRect Texture2d::to_texture_coords(PixelRect rect) const {
  const auto w = static_cast<float>(width());
  const auto h = static_cast<float>(height());
  return {static_cast<float>(rect.x) / w, static_cast<float>(rect.y) / h,
          static_cast<float>(rect.width) / w, static_cast<float>(rect.height) / h};
}

void ImageTexture::write(PixelRect rect, const BitmapImage& image) {
  image_.draw_image({rect.x, rect.y}, std::nullopt, image);
}

void ImageTexture::read(PixelRect rect, BitmapImage& image) {
  image.draw_image({0, 0}, rect, image_);
}

}  // namespace window::bitmaps
