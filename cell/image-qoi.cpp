// QOI through its reference decoder (qoi.h, compiled here). The header is
// read first, so that the bound on decoded bytes holds before the decoder
// allocates. The decoder gives the last pixel again for every pixel past the
// end of the data, so the chunks are walked before it runs and a file whose
// pixels or end marker are missing is refused as truncated.

#include <cstdlib>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>
#pragma GCC diagnostic pop

#include "cell/image-codec.h"

namespace cell::image_codec {
namespace {

constexpr std::size_t kHeaderLength = 14;
constexpr std::uint8_t kEndMarker[8] = {0, 0, 0, 0, 0, 0, 0, 1};

struct QoiPixels {
  void* pixels = nullptr;
  ~QoiPixels() { std::free(pixels); }
};

std::uint32_t be32(std::span<const std::uint8_t> data, std::size_t at) {
  return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
         (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
}

// The chunks from the header on, each one pixel or a run of them, must cover
// every pixel and be followed by the end marker.
DecodeResult<void> check_chunks(std::span<const std::uint8_t> data, std::uint64_t pixels) {
  const auto truncated = [] { return decode_error("QOI: pixel data is truncated"); };
  std::size_t at = kHeaderLength;
  std::uint64_t covered = 0;
  while (covered < pixels) {
    if (at >= data.size()) return truncated();
    const std::uint8_t tag = data[at];
    std::size_t length = 1;
    std::uint64_t count = 1;
    if (tag == 0xfe) {
      length = 4;  // RGB
    } else if (tag == 0xff) {
      length = 5;  // RGBA
    } else if ((tag & 0xc0) == 0x80) {
      length = 2;  // luma difference
    } else if ((tag & 0xc0) == 0xc0) {
      count = (tag & 0x3fu) + 1;  // run
    }
    if (data.size() - at < length) return truncated();
    at += length;
    covered += count;
  }
  if (data.size() - at < sizeof kEndMarker) return truncated();
  if (std::memcmp(data.data() + at, kEndMarker, sizeof kEndMarker) != 0) {
    return decode_error("QOI: the end marker does not follow the pixels");
  }
  return {};
}

}  // namespace

DecodeResult<Dimensions> qoi_dimensions(std::span<const std::uint8_t> data) {
  if (data.size() < kHeaderLength) return decode_error("QOI: the header is truncated");
  if (std::memcmp(data.data(), "qoif", 4) != 0) return decode_error("QOI: no signature");
  const Dimensions dims{be32(data, 4), be32(data, 8)};
  const std::uint8_t channels = data[12];
  const std::uint8_t colour_space = data[13];
  if (channels != 3 && channels != 4) {
    return decode_error(fmt::format("QOI: {} channels", channels));
  }
  if (colour_space > 1) return decode_error(fmt::format("QOI: colour space {}", colour_space));
  return dims;
}

DecodeResult<Still> decode_qoi(std::span<const std::uint8_t> data, const Limits& limits) {
  auto dims = qoi_dimensions(data);
  if (!dims) return std::unexpected(dims.error());
  if (auto ok = check_canvas(dims->width, dims->height, 1, limits); !ok) {
    return std::unexpected(ok.error());
  }
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return decode_error(fmt::format("QOI: file of {} bytes is too large", data.size()));
  }
  const std::uint64_t pixels = std::uint64_t{dims->width} * dims->height;
  if (auto ok = check_chunks(data, pixels); !ok) return std::unexpected(ok.error());
  qoi_desc desc{};
  QoiPixels decoded{qoi_decode(data.data(), static_cast<int>(data.size()), &desc, 4)};
  if (decoded.pixels == nullptr) return decode_error("QOI: the decoder refused the header");
  const auto* bytes = static_cast<const std::uint8_t*>(decoded.pixels);
  return Still{dims->width, dims->height, std::vector<std::uint8_t>(bytes, bytes + pixels * 4)};
}

}  // namespace cell::image_codec
