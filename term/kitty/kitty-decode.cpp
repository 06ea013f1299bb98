#include "term/kitty/kitty-decode.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "cell/image-codec.h"
#include "term/kitty/kitty-image-state.h"

namespace term::kitty {

using escape_parser::KittyImageFormat;

namespace {

// One 4-byte pixel over the whole piece.
bool uniform(std::span<const std::uint8_t> piece) {
  return piece.size() >= 4 && piece.size() % 4 == 0 &&
         std::memcmp(piece.data(), piece.data() + 4, piece.size() - 4) == 0;
}

// Appends, growing by doubling up to the limit, so that the largest output
// allowed costs at most one copy of half of it.
void append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> piece, std::size_t limit) {
  const std::size_t needed = out.size() + piece.size();
  if (needed > out.capacity()) {
    out.reserve(std::min(limit, std::max({needed, out.capacity() * 2, std::size_t{1} << 16})));
  }
  out.insert(out.end(), piece.begin(), piece.end());
}

void flush_run(InflatedBytes& out, std::size_t limit) {
  if (out.run_bytes == 0) return;
  const std::size_t at = out.bytes.size();
  const std::size_t needed = at + out.run_bytes;
  if (needed > out.bytes.capacity()) {
    out.bytes.reserve(std::min(limit, std::max(needed, out.bytes.capacity() * 2)));
  }
  out.bytes.resize(needed);
  cell::fill_pixels(std::span(out.bytes).subspan(at), out.run_pixel);
  out.run_bytes = 0;
}

}  // namespace

std::vector<std::uint8_t> InflatedBytes::whole() && {
  flush_run(*this, size());
  return std::move(bytes);
}

std::optional<cell::LazyRgba8> InflatedBytes::as_pixels(std::uint32_t width,
                                                        std::uint32_t height) && {
  const std::size_t row = std::size_t{width} * 4;
  if (row == 0 || size() != row * height) return std::nullopt;
  cell::LazyRgba8 pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.fill = run_pixel;
  // The run's first, partly given row is held whole.
  const std::size_t held = (bytes.size() + row - 1) / row * row;
  const std::size_t at = bytes.size();
  pixels.head = std::move(bytes);
  pixels.head.resize(held);
  cell::fill_pixels(std::span(pixels.head).subspan(at), run_pixel);
  return pixels;
}

errors::Result<InflatedBytes> inflate_runs(std::span<const std::uint8_t> data, std::size_t limit) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return errors::fail("zlib initialisation failed");
  InflatedBytes out;
  std::uint8_t buffer[64 * 1024];
  std::size_t consumed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // avail_in is 32-bit; feed large inputs piecewise.
    if (stream.avail_in == 0 && consumed < data.size()) {
      const std::size_t piece = std::min<std::size_t>(data.size() - consumed, 1u << 30);
      stream.next_in = const_cast<Bytef*>(data.data() + consumed);
      stream.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    status = ::inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - stream.avail_out;
    if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && produced > 0)) {
      std::string why = stream.msg ? stream.msg : (status == Z_BUF_ERROR ? "unexpected end of stream"
                                                                         : "corrupt deflate stream");
      inflateEnd(&stream);
      return errors::fail(std::move(why));
    }
    if (out.size() + produced > limit) {
      inflateEnd(&stream);
      return errors::failf("inflated data exceeds {} bytes", limit);
    }
    const std::span<const std::uint8_t> piece(buffer, produced);
    if (out.size() % 4 == 0 && uniform(piece)) {
      if (out.run_bytes > 0 && std::memcmp(out.run_pixel.data(), buffer, 4) != 0) {
        flush_run(out, limit);
      }
      if (out.run_bytes == 0) std::memcpy(out.run_pixel.data(), buffer, 4);
      out.run_bytes += produced;
    } else if (produced > 0) {
      flush_run(out, limit);
      append(out.bytes, piece, limit);
    }
    if (status == Z_BUF_ERROR && stream.avail_in == 0 && consumed >= data.size() && produced == 0) {
      break;
    }
  }
  inflateEnd(&stream);
  return out;
}

errors::Result<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> data,
                                                  std::size_t limit) {
  auto inflated = inflate_runs(data, limit);
  if (!inflated) return std::unexpected(std::move(inflated.error()));
  return std::move(*inflated).whole();
}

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
