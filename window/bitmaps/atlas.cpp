/*
 * Places bitmaps in one square texture: the packer picks a rectangle, the image is written inside
 * its border, and the Sprite returned shares the texture. A request that does not fit leaves the
 * texture as it was and normally comes back with a side to rebuild at. A scaled request first
 * shrinks a copy and then takes the same path.
 */
#include "window/bitmaps/atlas.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <limits>

#include <fmt/format.h>

#include "metrics/recorder.h"
#include "window/bitmaps/image.h"

namespace window::bitmaps {
namespace {

constexpr std::size_t kMaxSide = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::string Sprite::debug_text() const {
  return fmt::format(
      "Sprite {{ coords: PixelRect {{ x: {}, y: {}, width: {}, height: {} }}, texture_width: {}, "
      "texture_height: {} }}",
      coords.x, coords.y, coords.width, coords.height, texture->width(), texture->height());
}

errors::Result<Atlas> Atlas::create(std::shared_ptr<Texture2d> texture) {
  if (texture->width() != texture->height()) return errors::fail("texture must be square!");
  const std::size_t side = texture->width();
  texture->write({0, 0, static_cast<std::int64_t>(side), static_cast<std::int64_t>(side)},
                 Image(side, side));
  if (side > kMaxSide) return errors::fail("number too large to fit in target type");
  return Atlas(std::move(texture), side);
}

AllocResult<Sprite> Atlas::allocate_with_padding(const BitmapImage& image,
                                                 std::optional<std::size_t> padding,
                                                 std::optional<std::size_t> scale_factor) {
  const auto [w, h] = image.image_dimensions();
  // The second call has no scale factor, so it goes no deeper and the metrics are recorded once.
  // Division drops the remainder: 15 by 9 at factor 2 becomes 7 by 4.
  if (scale_factor) {
    Image copy(w, h);
    copy.draw_image({0, 0}, std::nullopt, image);
    const std::size_t s = std::max<std::size_t>(*scale_factor, 1);  // 0 is a caller error
    return allocate_with_padding(copy.resize(w / s, h / s), padding, std::nullopt);
  }
  // No side is named here, since no atlas could hold the image; this refusal also records no
  // metrics.
  if (w > kMaxSide || h > kMaxSide) return std::unexpected(OutOfTextureSpace{std::nullopt, side_});

  // Padding 3 gives 5: one pixel left and above, four right and below.
  const std::size_t border = padding ? *padding + 2 : 2;
  const auto start = std::chrono::steady_clock::now();
  // Sizes past the packer's range are refused like any request that does not fit.
  const std::size_t req_w = w + border, req_h = h + border;
  std::optional<PackedRect> rect;
  if (req_w <= kMaxSide && req_h <= kMaxSide) {
    rect = packer_.allocate(static_cast<std::int32_t>(req_w), static_cast<std::int32_t>(req_h));
  }

  AllocResult<Sprite> result;
  if (rect) {
    const PixelRect coords{rect->x + 1, rect->y + 1, static_cast<std::int64_t>(w),
                           static_cast<std::int64_t>(h)};
    texture_->write(coords, image);
    metrics::record_histogram("window.atlas.allocate.success.rate", 1.0);
    result = Sprite{texture_, coords};
  } else {
    const std::size_t larger = std::max(req_w, req_h);
    // In an atlas of side 128, a 300 by 20 image needs 302, so 512 is named; a 10 by 10 one that
    // finds no room gets 256, double the present side.
    const std::size_t needed = larger <= 1 ? 1 : std::bit_ceil(larger);
    metrics::record_histogram("window.atlas.allocate.failure.rate", 1.0);
    result = std::unexpected(OutOfTextureSpace{std::max(needed, side_ * 2), side_});
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  metrics::record_histogram("window.atlas.allocate.latency", elapsed.count());
  return result;
}

}  // namespace window::bitmaps
