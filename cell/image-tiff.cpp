// TIFF through libtiff: the file is read from memory, libtiff's messages go
// to the error text instead of standard error, and no single allocation may
// exceed the bound on decoded bytes. The first image is read through
// libtiff's RGBA interface, which handles every photometric and compression
// that libtiff knows; its colours come premultiplied and are divided again.
// libtiff (and the codecs it pulls in) is opened on the first TIFF image.

#include <tiffio.h>

#include <cstdarg>
#include <cstring>

#include <fmt/format.h>

#include "cell/image-codec.h"
#include "cell/image-library.h"

namespace cell::image_codec {
namespace {

// Each libtiff function this code calls has to be named here, because calls go through the loaded
// table and not through a linked symbol. TIFFGetR and its siblings are header macros and need no
// entry.
#define TIFF_FUNCTIONS(X)                                                                      \
  X(TIFFClose) X(TIFFOpenOptionsAlloc) X(TIFFOpenOptionsFree)                                  \
  X(TIFFOpenOptionsSetMaxSingleMemAlloc) X(TIFFOpenOptionsSetErrorHandlerExtR)                 \
  X(TIFFOpenOptionsSetWarningHandlerExtR) X(TIFFClientOpenExt) X(TIFFGetField)                 \
  X(TIFFRGBAImageOK) X(TIFFReadRGBAImageOriented)
LAZY_LIBRARY_TABLE(TiffFunctions, TIFF_FUNCTIONS);
constinit lazy_library::LazyTable<TiffFunctions> tiff_table{TONDREL_TIFF_SONAME, "TIFF images"};

// The functions, once `open` has found them.
const TiffFunctions& libtiff() { return **tiff_table.get(); }

// Serves both as the I/O handle and as the error handler's user data. libtiff keeps a raw pointer
// to it, so it must outlive the TIFF handle; callers declare it before the TiffPtr, which is
// therefore destroyed first.
struct Memory {
  std::span<const std::uint8_t> data;
  std::uint64_t position = 0;
  std::string error;
};

tmsize_t read_proc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* memory = static_cast<Memory*>(handle);
  if (size < 0) return -1;
  // A seek may leave the position past the end, where a plain subtraction would wrap. With 100
  // bytes, a 20-byte read at 90 returns 10, and one at 150 returns 0.
  const std::uint64_t left =
      memory->position < memory->data.size() ? memory->data.size() - memory->position : 0;
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size)));
  if (count > 0) std::memcpy(buffer, memory->data.data() + memory->position, count);
  memory->position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t write_proc(thandle_t, void*, tmsize_t) { return -1; }

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
  auto* memory = static_cast<Memory*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = memory->position;
  if (whence == SEEK_END) base = memory->data.size();
  // The offset is unsigned, so the sum is tested for wrapping before it is made. A target beyond
  // the data is accepted; read_proc then finds nothing left there.
  if (offset > std::numeric_limits<std::uint64_t>::max() - base) return static_cast<toff_t>(-1);
  memory->position = base + offset;
  return memory->position;
}

// Nothing to release: the bytes and the Memory belong to the caller.
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t handle) { return static_cast<Memory*>(handle)->data.size(); }

// Keeps only the first message, cut to 511 characters, for the caller's error text. Returning 1
// tells libtiff the message is handled, so its global handler does not print it as well.
int on_error(TIFF*, void* user_data, const char* module, const char* format, va_list args) {
  auto* memory = static_cast<Memory*>(user_data);
  if (memory->error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    memory->error = module != nullptr ? fmt::format("{}: {}", module, text) : text;
  }
  return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tiff) const { libtiff().TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

DecodeResult<TiffPtr> open(Memory& memory, const Limits& limits) {
  // Must come before any use of libtiff(), which dereferences the loaded table.
  if (auto loaded = image_library(tiff_table); !loaded) return std::unexpected(loaded.error());
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(
      libtiff().TIFFOpenOptionsAlloc(), libtiff().TIFFOpenOptionsFree);
  if (!options) return decode_error("TIFF: out of memory");
  // The limit is capped before the cast, since a larger value would turn negative in the signed
  // tmsize_t.
  libtiff().TIFFOpenOptionsSetMaxSingleMemAlloc(
      options.get(), static_cast<tmsize_t>(std::min<std::size_t>(
                         limits.max_bytes, std::numeric_limits<tmsize_t>::max())));
  libtiff().TIFFOpenOptionsSetErrorHandlerExtR(options.get(), on_error, &memory);
  libtiff().TIFFOpenOptionsSetWarningHandlerExtR(options.get(), on_warning, &memory);
  // "m": never map; the bytes are in memory already.
  TiffPtr tiff(libtiff().TIFFClientOpenExt("image", "rm", &memory, read_proc, write_proc, seek_proc,
                                 close_proc, size_proc, nullptr, nullptr, options.get()));
  if (!tiff) {
    return decode_error("TIFF: " + (memory.error.empty() ? std::string("cannot open") : memory.error));
  }
  return tiff;
}

// TIFFGetField leaves its output untouched when a tag is absent, so a missing size is reported as
// 0.
Dimensions size_of(TIFF* tiff) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  libtiff().TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  libtiff().TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  return {width, height};
}

}  // namespace

DecodeResult<Dimensions> tiff_dimensions(std::span<const std::uint8_t> data) {
  Memory memory{data, 0, {}};
  // Only the directory is read here, no pixels, so the default limits serve.
  auto tiff = open(memory, Limits{});
  if (!tiff) return std::unexpected(tiff.error());
  return size_of(tiff->get());
}

DecodeResult<Still> decode_tiff(std::span<const std::uint8_t> data, const Limits& limits) {
  Memory memory{data, 0, {}};
  auto tiff = open(memory, limits);
  if (!tiff) return std::unexpected(tiff.error());
  const Dimensions dims = size_of(tiff->get());
  // Must precede the raster, whose size comes straight from the file's tags.
  if (auto ok = check_canvas(dims.width, dims.height, 1, limits); !ok) {
    return std::unexpected(ok.error());
  }
  // libtiff expects room for 1024 characters here and is not told the length.
  char reason[1024] = "";
  if (libtiff().TIFFRGBAImageOK(tiff->get(), reason) == 0) return decode_error(fmt::format("TIFF: {}", reason));
  std::vector<std::uint32_t> raster(std::size_t{dims.width} * dims.height);
  // The top-left orientation puts the top row first, as the copy below assumes. The final 1 makes
  // libtiff stop at the first read error instead of returning a partly filled raster.
  if (libtiff().TIFFReadRGBAImageOriented(tiff->get(), dims.width, dims.height, raster.data(),
                                ORIENTATION_TOPLEFT, 1) == 0) {
    return decode_error("TIFF: " + (memory.error.empty() ? std::string("cannot read the image")
                                                         : memory.error));
  }
  Still still{dims.width, dims.height, std::vector<std::uint8_t>(raster.size() * 4)};
  for (std::size_t i = 0; i < raster.size(); ++i) {
    const std::uint32_t pixel = raster[i];
    const unsigned alpha = TIFFGetA(pixel);
    std::uint8_t* out = still.rgba.data() + i * 4;
    unsigned channel[3] = {TIFFGetR(pixel), TIFFGetG(pixel), TIFFGetB(pixel)};
    for (int c = 0; c < 3; ++c) {
      // Divides by alpha, rounding to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
      // colour above its alpha would overflow a byte, so 200 at alpha 100 gives 510 and is held at
      // 255. Alpha 0 has no colour to recover and must not reach the division.
      if (alpha != 255) channel[c] = alpha == 0 ? 0 : std::min(255u, (channel[c] * 255 + alpha / 2) / alpha);
      out[c] = static_cast<std::uint8_t>(channel[c]);
    }
    out[3] = static_cast<std::uint8_t>(alpha);
  }
  return still;
}

}  // namespace cell::image_codec
