// BMP, TGA and Radiance HDR through stb_image, compiled here with only those
// three readers. The size is read from the header first, so that
// the bound on decoded bytes holds before stb allocates anything.

#include <cstring>
#include <limits>

#include <fmt/format.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_HDR
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "cell/image-codec.h"

namespace cell::image_codec {
namespace {

struct StbPixels {
  stbi_uc* pixels = nullptr;
  ~StbPixels() { stbi_image_free(pixels); }
};

DecodeResult<int> stb_length(std::span<const std::uint8_t> data) {
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return decode_error(fmt::format("image file of {} bytes is too large", data.size()));
  }
  return static_cast<int>(data.size());
}

// stb's Radiance reader asks for bytes past the end of run-length data
// without noticing the end, and loops forever on a truncated file. This walks
// the runs as it will, so that such files are refused before it starts.
DecodeResult<void> check_hdr_runs(std::span<const std::uint8_t> data, std::uint32_t width,
                                  std::uint32_t height) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  // The header ends with an empty line; the resolution line follows.
  const std::size_t blank = text.find("\n\n");
  if (blank == std::string_view::npos) return decode_error("HDR: the header has no end");
  const std::size_t resolution_end = text.find('\n', blank + 2);
  if (resolution_end == std::string_view::npos) return decode_error("HDR: no resolution line");
  std::size_t at = resolution_end + 1;
  const auto truncated = [] { return decode_error("HDR: run-length data is truncated"); };
  for (std::uint32_t y = 0; y < height; ++y) {
    if (data.size() - at < 4) return truncated();
    // A line that does not start as run-length data is read flat to the
    // end of the image, which ends at the end of the bytes.
    if (data[at] != 2 || data[at + 1] != 2 || (data[at + 2] & 0x80) != 0) return {};
    at += 4;
    for (int channel = 0; channel < 4; ++channel) {
      std::uint32_t x = 0;
      while (x < width) {
        if (at >= data.size()) return truncated();
        std::uint32_t count = data[at++];
        std::uint32_t consumed = count;
        if (count > 128) {
          count -= 128;
          consumed = 1;
        }
        if (count == 0 || count > width - x) return decode_error("HDR: bad run-length data");
        if (data.size() - at < consumed) return truncated();
        at += consumed;
        x += count;
      }
    }
  }
  return {};
}

// stb reads zeros past the end of a file; the bytes come through callbacks
// so that a read past the end is noticed and the file refused as truncated.
// stb asks for its buffer's length when it refills, which may come short at
// the end; any other read is for bytes it needs.
constexpr int kRefillLength = sizeof(stbi__context::buffer_start);

struct Reader {
  std::span<const std::uint8_t> data;
  std::size_t position = 0;
  bool read_past_end = false;

  static int read(void* user, char* out, int size) {
    auto* reader = static_cast<Reader*>(user);
    if (size <= 0) return 0;
    if (reader->position >= reader->data.size()) {
      reader->read_past_end = true;
      return 0;
    }
    const std::size_t count =
        std::min(reader->data.size() - reader->position, static_cast<std::size_t>(size));
    std::memcpy(out, reader->data.data() + reader->position, count);
    reader->position += count;
    if (size != kRefillLength && count < static_cast<std::size_t>(size)) {
      reader->read_past_end = true;
    }
    return static_cast<int>(count);
  }
  static void skip(void* user, int n) {
    auto* reader = static_cast<Reader*>(user);
    if (n < 0) {
      const auto back = static_cast<std::size_t>(-static_cast<long>(n));
      reader->position = back > reader->position ? 0 : reader->position - back;
      return;
    }
    reader->position += static_cast<std::size_t>(n);
    if (reader->position > reader->data.size()) reader->read_past_end = true;
  }
  static int eof(void* user) {
    auto* reader = static_cast<Reader*>(user);
    return reader->position >= reader->data.size() ? 1 : 0;
  }
};

std::string stb_reason() {
  const char* reason = stbi_failure_reason();
  return reason != nullptr ? reason : "unknown error";
}

}  // namespace

DecodeResult<Dimensions> stb_dimensions(std::span<const std::uint8_t> data) {
  auto length = stb_length(data);
  if (!length) return std::unexpected(length.error());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(data.data(), *length, &width, &height, &channels) == 0) {
    return decode_error("image header: " + stb_reason());
  }
  return Dimensions{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

DecodeResult<Still> decode_stb(std::span<const std::uint8_t> data, const Limits& limits) {
  auto dims = stb_dimensions(data);
  if (!dims) return std::unexpected(dims.error());
  // Radiance HDR is read as 32-bit floats before it becomes 8-bit: four
  // times the bytes of the result.
  Limits bound = limits;
  const bool hdr = stbi_is_hdr_from_memory(data.data(), static_cast<int>(data.size())) != 0;
  if (hdr) bound.max_bytes /= 4;
  if (auto ok = check_canvas(dims->width, dims->height, 1, bound); !ok) {
    return std::unexpected(ok.error());
  }
  // No format read here packs more than 64 pixels into a byte (TGA runs:
  // 128 pixels in two bytes or more), so a short file is refused before stb
  // fills a large image with the zeros it reads past the end.
  if (std::uint64_t{dims->width} * dims->height / 64 > data.size()) {
    return decode_error("image data is truncated");
  }
  if (hdr) {
    if (auto ok = check_hdr_runs(data, dims->width, dims->height); !ok) {
      return std::unexpected(ok.error());
    }
  }
  // stb's defaults turn HDR into 8 bits with a scale of 1 and a gamma of 2.2.
  int width = 0;
  int height = 0;
  int channels = 0;
  Reader reader{data};
  const stbi_io_callbacks callbacks{&Reader::read, &Reader::skip, &Reader::eof};
  StbPixels decoded{stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &channels, 4)};
  if (decoded.pixels == nullptr) return decode_error("image data: " + stb_reason());
  if (reader.read_past_end) return decode_error("image data is truncated");
  if (static_cast<std::uint32_t>(width) != dims->width ||
      static_cast<std::uint32_t>(height) != dims->height) {
    return decode_error(fmt::format("image of {}x{} pixels decoded as {}x{}", dims->width,
                                    dims->height, width, height));
  }
  Still still{dims->width, dims->height, {}};
  const std::size_t bytes = std::size_t{still.width} * still.height * 4;
  still.rgba.assign(decoded.pixels, decoded.pixels + bytes);
  return still;
}

DecodeResult<Still> decode_icon_bitmap(std::span<const std::uint8_t> entry, const Limits& limits) {
  // BITMAPINFOHEADER or a later version: size, width, height, planes, bits,
  // compression, ..., colours used at 32.
  if (entry.size() < 40) return decode_error("icon bitmap is truncated");
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{entry[at]} | (std::uint32_t{entry[at + 1]} << 8) |
           (std::uint32_t{entry[at + 2]} << 16) | (std::uint32_t{entry[at + 3]} << 24);
  };
  const std::uint32_t header_size = u32(0);
  const auto width = static_cast<std::int32_t>(u32(4));
  const auto stacked_height = static_cast<std::int32_t>(u32(8));
  const std::uint32_t bits = entry[14] | (entry[15] << 8);
  const std::uint32_t compression = u32(16);
  const std::uint32_t colours_used = u32(32);
  if (header_size < 40 || header_size > entry.size()) {
    return decode_error(fmt::format("icon bitmap header of {} bytes", header_size));
  }
  if (width <= 0 || stacked_height <= 0 || stacked_height % 2 != 0) {
    return decode_error(fmt::format("icon bitmap of {}x{} pixels", width, stacked_height));
  }
  const auto height = static_cast<std::uint32_t>(stacked_height / 2);
  if (auto ok = check_canvas(static_cast<std::uint32_t>(width), height, 1, limits); !ok) {
    return std::unexpected(ok.error());
  }
  std::uint64_t palette = 0;
  if (bits <= 8) palette = (colours_used != 0 ? colours_used : 1u << bits) * std::uint64_t{4};
  const std::uint64_t masks = compression == 3 && header_size == 40 ? 12 : 0;
  const std::uint64_t pixels_at = 14 + header_size + masks + palette;
  const std::uint64_t row_bytes = (std::uint64_t{static_cast<std::uint32_t>(width)} * bits + 31) / 32 * 4;
  if (pixels_at - 14 > entry.size()) return decode_error("icon bitmap palette is truncated");

  // The file header stb expects in front, and the height of the colours alone.
  std::vector<std::uint8_t> file(14);
  file[0] = 'B';
  file[1] = 'M';
  const auto put32 = [&](std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put32(2, 14 + entry.size());
  put32(10, pixels_at);
  file.insert(file.end(), entry.begin(), entry.end());
  put32(14 + 8, height);
  auto still = decode_stb(file, limits);
  if (!still) return still;

  // Below 32 bits a pixel's transparency is its bit of the mask after the
  // colours, rows bottom-up like theirs. A missing mask leaves it opaque.
  if (bits < 32) {
    const std::uint64_t mask_at = pixels_at - 14 + row_bytes * height;
    const std::uint64_t mask_row = (std::uint64_t{static_cast<std::uint32_t>(width)} + 31) / 32 * 4;
    if (mask_at + mask_row * height <= entry.size()) {
      for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = entry.data() + mask_at + mask_row * (height - 1 - y);
        for (std::uint32_t x = 0; x < still->width; ++x) {
          if ((row[x / 8] >> (7 - x % 8)) & 1) {
            still->rgba[(std::size_t{y} * still->width + x) * 4 + 3] = 0;
          }
        }
      }
    }
  }
  return still;
}

}  // namespace cell::image_codec
