/*
 * Turns the loaded bytes of an image transmission into one RGBA frame and holds the size rules
 * around that step. Raw pixels take their dimensions from the command, while a PNG brings its own;
 * both pass the same size check before a pixel buffer is built. The inflation limit is computed
 * separately, from whatever format and size the command gave. Failures come back as error results,
 * with byte counts in readable units.
 */
#include "term/kitty/kitty-decode.h"

#include <algorithm>

#include <fmt/format.h>

#include "cell/image-codec.h"
#include "term/kitty/kitty-image-state.h"

namespace term::kitty {

using escape_parser::KittyImageFormat;

// An absent format counts as raw pixels. A 10x10 image is held to 400 bytes even when it is RGB
// and needs only 300, so this is an upper bound and not the exact length; decode_pixels checks the
// length later.
std::size_t inflate_limit(std::optional<KittyImageFormat> format,
                          std::optional<std::uint32_t> width, std::optional<std::uint32_t> height) {
  std::size_t limit = kitty_limits::kMaxInflatedBytes;
  // Raw pixels never need more than their frame; a PNG file may be any size.
  if (format != KittyImageFormat::Png && width && height) {
    const std::uint64_t frame = std::uint64_t{*width} * *height * 4;
    limit = static_cast<std::size_t>(std::min<std::uint64_t>(limit, frame));
  }
  return limit;
}

std::string human_size(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  std::size_t unit = 0;
  // Stops at the last unit, so larger values just grow in TB. 1500 gives "1.50 KB", while 999
  // stays a whole number, "999 B".
  while (value >= 1000.0 && unit + 1 < std::size(kUnits)) {
    value /= 1000.0;
    ++unit;
  }
  if (unit == 0) return fmt::format("{} B", bytes);
  return fmt::format("{:.2f} {}", value, kUnits[unit]);
}

errors::Result<void> check_image_size(std::uint32_t width, std::uint32_t height) {
  // Fits in 64 bits: (2^32)^2 * 4 would not, so check in two steps.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  // Dividing the limit instead of multiplying the pixel count keeps the comparison within 64 bits.
  // The 128-bit product below is only for the message, and is capped to fit human_size.
  const bool too_big = pixels > kitty_limits::kMaxImageBytes / 4;
  if (too_big) {
    const unsigned __int128 required = static_cast<unsigned __int128>(pixels) * 4;
    const std::uint64_t shown =
        required > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(required);
    return errors::failf(
        "Ignoring image data for image with dimensions {}x{} because required RAM {} > max "
        "allowed {}",
        width, height, human_size(shown), human_size(kitty_limits::kMaxImageBytes));
  }
  if (pixels == 0) return errors::fail("Ignoring image with 0x0 dimensions");
  return {};
}

namespace {

errors::Result<cell::ImageDataType> decode_png(std::vector<std::uint8_t> data) {
  namespace codec = cell::image_codec;
  // The dimensions are checked first, so an oversized picture is refused before its pixels are
  // decoded.
  auto dims = codec::png_dimensions(data);
  if (!dims) return errors::fail(dims.error().message);
  if (auto ok = check_image_size(dims->width, dims->height); !ok) {
    return std::unexpected(ok.error());
  }
  codec::Limits limits;
  limits.max_frames = 1;
  limits.max_bytes = kitty_limits::kMaxImageBytes;
  auto still = codec::decode_png_still(data, limits);
  if (!still) return errors::with_context<cell::ImageDataType>(errors::fail(still.error().message), "decode png");
  auto frame = cell::ImageDataType::try_new_single_frame(still->width, still->height,
                                                         std::move(still->rgba));
  return errors::with_context(std::move(frame), "decode png");
}

}  // namespace

errors::Result<cell::ImageDataType> decode_pixels(std::optional<KittyImageFormat> format,
                                                  std::optional<std::uint32_t> width,
                                                  std::optional<std::uint32_t> height,
                                                  std::vector<std::uint8_t> data) {
  if (format == KittyImageFormat::Png) return decode_png(std::move(data));
  if (!width || !height) return errors::fail("missing width/height info for kitty img");
  if (auto ok = check_image_size(*width, *height); !ok) return std::unexpected(ok.error());
  const std::size_t pixels = std::size_t{*width} * *height;
  if (format == KittyImageFormat::Rgb) {
    // Only too little data fails here; bytes past width * height * 3 are ignored. Each pixel gains
    // an opaque alpha, so a 2x1 image grows from 6 bytes to 8 and then meets the exact length test
    // below.
    if (data.size() < pixels * 3) return errors::fail("failed to decode image");
    std::vector<std::uint8_t> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
      rgba[i * 4] = data[i * 3];
      rgba[i * 4 + 1] = data[i * 3 + 1];
      rgba[i * 4 + 2] = data[i * 3 + 2];
      rgba[i * 4 + 3] = 255;
    }
    data = std::move(rgba);
  }
  if (data.size() != pixels * 4) {
    return errors::failf(
        "transmit data len is {} but it doesn't match width*height*4 {}x{}x4 = {}", data.size(),
        *width, *height, pixels * 4);
  }
  return cell::ImageDataType::new_single_frame(*width, *height, std::move(data));
}

}  // namespace term::kitty
