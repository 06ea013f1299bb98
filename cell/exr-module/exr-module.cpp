// The OpenEXR decoder module (exr-module.h): the file is read from memory,
// the first part's RGBA channels one scan line at a time (missing channels
// read as 0, alpha as 1), and each linear value is clamped to 0..1 and
// encoded with a gamma of 2.2, as Radiance HDR is. The first part's header
// is read alone before the file is opened: opening sizes offset tables and
// line buffers by the data window, so the caller checks its bound on decoded
// bytes against the header first. The library throws; nothing escapes this
// file. Threads: none, the file is read on the caller's.

#include "cell/exr-module/exr-module.h"

#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>
#include <ImfVersion.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// Larger sides are refused while the header is read, before the library
// sizes its tables by them.
constexpr int kMaxSide = 1 << 24;

// A failure to report: its text is written to the caller's buffer.
struct Refusal {
  char text[200];
};

template <class... Args>
Refusal refusal(const char* format, Args... args) {
  Refusal r{};
  std::snprintf(r.text, sizeof r.text, format, args...);
  return r;
}

class MemoryStream final : public Imf::IStream {
 public:
  MemoryStream(const std::uint8_t* data, std::size_t size)
      : Imf::IStream("image"), data_(data), size_(size) {}

  bool isMemoryMapped() const override { return true; }

  char* readMemoryMapped(int n) override {
    check(n);
    char* start = const_cast<char*>(reinterpret_cast<const char*>(data_) + position_);
    position_ += static_cast<std::uint64_t>(n);
    return start;
  }

  bool read(char c[], int n) override {
    check(n);
    std::memcpy(c, data_ + position_, static_cast<std::size_t>(n));
    position_ += static_cast<std::uint64_t>(n);
    return position_ < size_;
  }

  std::uint64_t tellg() override { return position_; }
  void seekg(std::uint64_t position) override { position_ = position; }
  void clear() override {}

 private:
  void check(int n) const {
    if (n < 0 || position_ > size_ || static_cast<std::uint64_t>(n) > size_ - position_) {
      throw std::runtime_error("unexpected end of file");
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::uint64_t position_ = 0;
};

void bound_sizes() {
  static std::once_flag once;
  std::call_once(once, [] {
    Imf::Header::setMaxImageSize(kMaxSide, kMaxSide);
    Imf::Header::setMaxTileSize(kMaxSide, kMaxSide);
  });
}

// The window's size, or false with the refusal filled in.
bool size_of(const Imath::Box2i& window, std::uint32_t& width, std::uint32_t& height,
             Refusal& refused) {
  const std::int64_t w = std::int64_t{window.max.x} - window.min.x + 1;
  const std::int64_t h = std::int64_t{window.max.y} - window.min.y + 1;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    refused = refusal("OpenEXR: data window of %lldx%lld pixels", static_cast<long long>(w),
                      static_cast<long long>(h));
    return false;
  }
  width = static_cast<std::uint32_t>(w);
  height = static_cast<std::uint32_t>(h);
  return true;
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
bool header_size(const std::uint8_t* data, std::size_t size, std::uint32_t& width,
                 std::uint32_t& height, Refusal& refused) {
  if (size < 8) {
    refused = refusal("OpenEXR: the header is truncated");
    return false;
  }
  const int version = static_cast<int>(std::uint32_t{data[4]} | (std::uint32_t{data[5]} << 8) |
                                       (std::uint32_t{data[6]} << 16) |
                                       (std::uint32_t{data[7]} << 24));
  if (Imf::getVersion(version) != Imf::EXR_VERSION || !Imf::supportsFlags(Imf::getFlags(version))) {
    refused = refusal("OpenEXR: file version %#x is not supported", static_cast<unsigned>(version));
    return false;
  }
  MemoryStream stream(data, size);
  stream.seekg(8);
  Imf::Header header;
  int read_version = version;
  header.readFrom(stream, read_version);
  return size_of(header.dataWindow(), width, height, refused);
}

bool decode(const std::uint8_t* data, std::size_t size, std::uint32_t width, std::uint32_t height,
            std::uint8_t* rgba, Refusal& refused) {
  MemoryStream stream(data, size);
  Imf::RgbaInputFile file(stream, 0);
  const Imath::Box2i window = file.dataWindow();
  std::uint32_t opened_width = 0;
  std::uint32_t opened_height = 0;
  if (!size_of(window, opened_width, opened_height, refused)) return false;
  if (opened_width != width || opened_height != height) {
    refused = refusal("OpenEXR: header of %ux%u pixels opened as %ux%u", width, height,
                      opened_width, opened_height);
    return false;
  }
  std::vector<Imf::Rgba> row(width);
  for (int y = window.min.y; y <= window.max.y; ++y) {
    // The frame buffer is addressed by pixel coordinates; a row stride of 0
    // puts every row on the one buffer, (min.x, y) on its first element.
    file.setFrameBuffer(row.data() - static_cast<std::ptrdiff_t>(window.min.x), 1, 0);
    file.readPixels(y);
    std::uint8_t* out = rgba + std::size_t(y - window.min.y) * width * 4;
    for (const Imf::Rgba& pixel : row) {
      *out++ = to_byte(pixel.r);
      *out++ = to_byte(pixel.g);
      *out++ = to_byte(pixel.b);
      *out++ = alpha_byte(pixel.a);
    }
  }
  return true;
}

int report(const Refusal& refused, char* error, std::size_t error_size) {
  if (error_size > 0) std::snprintf(error, error_size, "%s", refused.text);
  return -1;
}

// Runs `body`, turning what the library throws into a refusal.
template <class Body>
int guarded(char* error, std::size_t error_size, Body body) {
  Refusal refused{};
  try {
    bound_sizes();
    if (body(refused)) return 0;
  } catch (const std::exception& e) {
    refused = refusal("OpenEXR: %s", e.what());
  } catch (...) {
    refused = refusal("OpenEXR: unknown error");
  }
  return report(refused, error, error_size);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tondrel_exr_dimensions(
    const std::uint8_t* data, std::size_t size, std::uint32_t* width, std::uint32_t* height,
    char* error, std::size_t error_size) {
  return guarded(error, error_size, [&](Refusal& refused) {
    return header_size(data, size, *width, *height, refused);
  });
}

extern "C" __attribute__((visibility("default"))) int tondrel_exr_decode(
    const std::uint8_t* data, std::size_t size, std::uint32_t width, std::uint32_t height,
    std::uint8_t* rgba, char* error, std::size_t error_size) {
  return guarded(error, error_size, [&](Refusal& refused) {
    return decode(data, size, width, height, rgba, refused);
  });
}
