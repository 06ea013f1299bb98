// OpenEXR through its library: the file is read from memory, the first part's
// RGBA channels one scan line at a time (missing channels read as 0, alpha as
// 1), and each linear value is clamped to 0..1 and encoded with a gamma of
// 2.2, as Radiance HDR is. The first part's header is read alone before the
// file is opened: opening sizes offset tables and line buffers by the data
// window, so the bound on decoded bytes is checked on the header first. The
// library throws; nothing escapes this file. Threads: none, the file is read
// on the caller's.

#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>
#include <ImfVersion.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>

#include <fmt/format.h>

#include "cell/image-codec.h"

namespace cell::image_codec {
namespace {

// Larger sides are refused while the header is read, before the library
// sizes its tables by them.
constexpr int kMaxSide = 1 << 24;

class MemoryStream final : public Imf::IStream {
 public:
  explicit MemoryStream(std::span<const std::uint8_t> data) : Imf::IStream("image"), data_(data) {}

  bool isMemoryMapped() const override { return true; }

  char* readMemoryMapped(int n) override {
    check(n);
    char* start = const_cast<char*>(reinterpret_cast<const char*>(data_.data()) + position_);
    position_ += static_cast<std::uint64_t>(n);
    return start;
  }

  bool read(char c[], int n) override {
    check(n);
    std::memcpy(c, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += static_cast<std::uint64_t>(n);
    return position_ < data_.size();
  }

  std::uint64_t tellg() override { return position_; }
  void seekg(std::uint64_t position) override { position_ = position; }
  void clear() override {}

 private:
  void check(int n) const {
    if (n < 0 || position_ > data_.size() || static_cast<std::uint64_t>(n) > data_.size() - position_) {
      throw std::runtime_error("unexpected end of file");
    }
  }

  std::span<const std::uint8_t> data_;
  std::uint64_t position_ = 0;
};

void bound_sizes() {
  static std::once_flag once;
  std::call_once(once, [] {
    Imf::Header::setMaxImageSize(kMaxSide, kMaxSide);
    Imf::Header::setMaxTileSize(kMaxSide, kMaxSide);
  });
}

DecodeResult<Dimensions> size_of(const Imath::Box2i& window) {
  const std::int64_t width = std::int64_t{window.max.x} - window.min.x + 1;
  const std::int64_t height = std::int64_t{window.max.y} - window.min.y + 1;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    return decode_error(fmt::format("OpenEXR: data window of {}x{} pixels", width, height));
  }
  return Dimensions{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

std::uint8_t to_byte(float linear) {
  if (!(linear > 0.0f)) return 0;
  if (linear >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(std::pow(linear, 1.0f / 2.2f) * 255.0f));
}

std::uint8_t alpha_byte(float alpha) {
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
}

// The size in the first part's header, read without opening the file.
// Throws what the library throws.
DecodeResult<Dimensions> header_size(std::span<const std::uint8_t> data) {
  if (data.size() < 8) return decode_error("OpenEXR: the header is truncated");
  const int version = static_cast<int>(std::uint32_t{data[4]} | (std::uint32_t{data[5]} << 8) |
                                       (std::uint32_t{data[6]} << 16) |
                                       (std::uint32_t{data[7]} << 24));
  if (Imf::getVersion(version) != Imf::EXR_VERSION || !Imf::supportsFlags(Imf::getFlags(version))) {
    return decode_error(fmt::format("OpenEXR: file version {:#x} is not supported", version));
  }
  MemoryStream stream(data);
  stream.seekg(8);
  Imf::Header header;
  int read_version = version;
  header.readFrom(stream, read_version);
  return size_of(header.dataWindow());
}

}  // namespace

DecodeResult<Dimensions> exr_dimensions(std::span<const std::uint8_t> data) {
  bound_sizes();
  try {
    return header_size(data);
  } catch (const std::exception& e) {
    return decode_error(fmt::format("OpenEXR: {}", e.what()));
  } catch (...) {
    return decode_error("OpenEXR: unknown error");
  }
}

DecodeResult<Still> decode_exr(std::span<const std::uint8_t> data, const Limits& limits) {
  bound_sizes();
  try {
    auto claimed = header_size(data);
    if (!claimed) return std::unexpected(claimed.error());
    if (auto ok = check_canvas(claimed->width, claimed->height, 1, limits); !ok) {
      return std::unexpected(ok.error());
    }
    MemoryStream stream(data);
    Imf::RgbaInputFile file(stream, 0);
    const Imath::Box2i window = file.dataWindow();
    auto dims = size_of(window);
    if (!dims) return std::unexpected(dims.error());
    if (dims->width != claimed->width || dims->height != claimed->height) {
      return decode_error(fmt::format("OpenEXR: header of {}x{} pixels opened as {}x{}",
                                      claimed->width, claimed->height, dims->width,
                                      dims->height));
    }
    Still still{dims->width, dims->height,
                std::vector<std::uint8_t>(std::size_t{dims->width} * dims->height * 4)};
    std::vector<Imf::Rgba> row(dims->width);
    for (int y = window.min.y; y <= window.max.y; ++y) {
      // The frame buffer is addressed by pixel coordinates; a row stride of 0
      // puts every row on the one buffer, (min.x, y) on its first element.
      file.setFrameBuffer(row.data() - static_cast<std::ptrdiff_t>(window.min.x), 1, 0);
      file.readPixels(y);
      std::uint8_t* out =
          still.rgba.data() + std::size_t(y - window.min.y) * dims->width * 4;
      for (const Imf::Rgba& pixel : row) {
        *out++ = to_byte(pixel.r);
        *out++ = to_byte(pixel.g);
        *out++ = to_byte(pixel.b);
        *out++ = alpha_byte(pixel.a);
      }
    }
    return still;
  } catch (const std::exception& e) {
    return decode_error(fmt::format("OpenEXR: {}", e.what()));
  } catch (...) {
    return decode_error("OpenEXR: unknown error");
  }
}

}  // namespace cell::image_codec
