#pragma once

// A texture the atlas writes into, whatever the graphics API, and the
// CPU-side texture that keeps an atlas in main memory.

#include <cstdint>
#include <typeinfo>

#include "window/bitmaps/bitmap-image.h"
#include "window/bitmaps/image.h"
#include "window/bitmaps/rect.h"

namespace window::bitmaps {

class Texture2d {
 public:
  virtual ~Texture2d() = default;

  // Copies `image` into the texture at `rect`.
  virtual void write(PixelRect rect, const BitmapImage& image) = 0;
  // Copies texture pixels back into `image`.
  virtual void read(PixelRect rect, BitmapImage& image) = 0;
  virtual std::uint32_t width() const = 0;
  virtual std::uint32_t height() const = 0;
  // x and width divided by the width, y and height by the height.
  virtual TextureRect to_texture_coords(PixelRect rect) const;

  // For a renderer that recovers its concrete texture type.
  template <typename T>
  T* downcast() {
    return dynamic_cast<T*>(this);
  }
};

// A texture over an Image in main memory.
class ImageTexture : public Texture2d {
 public:
  ImageTexture(std::size_t width, std::size_t height) : image_(width, height) {}

  // Copies the whole image to the rectangle's origin; the size is not used.
  void write(PixelRect rect, const BitmapImage& image) override;
  // Copies the rectangle into the image's top-left corner.
  void read(PixelRect rect, BitmapImage& image) override;
  std::uint32_t width() const override { return static_cast<std::uint32_t>(image_.width()); }
  std::uint32_t height() const override { return static_cast<std::uint32_t>(image_.height()); }

  const Image& image() const { return image_; }

 private:
  Image image_;
};

}  // namespace window::bitmaps
