#pragma once

// A square texture into which many small bitmaps are packed. The atlas only
// adds: nothing is freed on its own, and a full atlas says how large its
// replacement must be; the renderer then builds a larger one and places
// everything again.
//
//   auto atlas = Atlas::create(std::make_shared<ImageTexture>(1024, 1024));
//   auto sprite = atlas->allocate(glyph);   // or OutOfTextureSpace

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "errors/error.h"
#include "window/bitmaps/bitmap-image.h"
#include "window/bitmaps/guillotine-packer.h"
#include "window/bitmaps/rect.h"
#include "window/bitmaps/texture.h"

namespace window::bitmaps {

// One placed bitmap: its rectangle in the texture, without padding.
struct Sprite {
  std::shared_ptr<Texture2d> texture;
  PixelRect coords;

  TextureRect texture_coords() const { return texture->to_texture_coords(coords); }
  // "Sprite { coords: ..., texture_width: ..., texture_height: ... }"
  std::string debug_text() const;
};

struct OutOfTextureSpace {
  // The side an atlas would need for the request; none when no side can hold it.
  std::optional<std::size_t> size;
  // The side of the atlas that refused.
  std::size_t current_size = 0;
  friend bool operator==(const OutOfTextureSpace&, const OutOfTextureSpace&) = default;
};

template <typename T>
using AllocResult = std::expected<T, OutOfTextureSpace>;

class Atlas {
 public:
  // Fails with "texture must be square!"; clears the whole texture to zero.
  static errors::Result<Atlas> create(std::shared_ptr<Texture2d> texture);

  AllocResult<Sprite> allocate(const BitmapImage& image) {
    return allocate_with_padding(image, std::nullopt, std::nullopt);
  }
  // A 1-pixel gutter lies left of and above the image, 1 + padding pixels right
  // of and below it. A scale factor (at least 1) places a copy shrunk by it.
  AllocResult<Sprite> allocate_with_padding(const BitmapImage& image,
                                            std::optional<std::size_t> padding,
                                            std::optional<std::size_t> scale_factor);

  std::size_t size() const { return side_; }
  const std::shared_ptr<Texture2d>& texture() const { return texture_; }

 private:
  Atlas(std::shared_ptr<Texture2d> texture, std::size_t side)
      : packer_(static_cast<std::int32_t>(side), static_cast<std::int32_t>(side), kMinRequest),
        texture_(std::move(texture)),
        side_(side) {}

  // Every request carries the 2-pixel border.
  static constexpr std::int32_t kMinRequest = 2;

  GuillotinePacker packer_;
  std::shared_ptr<Texture2d> texture_;
  std::size_t side_;
};

}  // namespace window::bitmaps
