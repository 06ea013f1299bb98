// PBM, PGM and PPM, plain (ASCII) and raw, through libnetpbm's PAM reader,
// which gives every kind as rows of samples up to a maximum value; each is
// scaled to 8 bits. PAM itself (P7) is not read: the library's reader of its
// header loses memory on every faulty header.
//
// libnetpbm reports a fault by a long jump to a buffer of the caller's, and
// keeps that buffer and its message hooks in globals: decodes take turns, and
// every library call runs in `guarded`, whose frames hold nothing with a
// destructor. The header is read, and the size checked against the bound and
// against the length of the file, before any pixels are allocated. The
// library is opened on the first such image.

#include <netpbm/pam.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fmt/format.h>

#include "cell/image-codec.h"
#include "cell/image-library.h"

namespace cell::image_codec {
namespace {

#define NETPBM_FUNCTIONS(X)                                                                    \
  X(pm_setjmpbufsave) X(pm_setjmpbuf) X(pm_setusererrormsgfn) X(pm_setusermessagefn)          \
  X(pnm_readpaminit) X(pnm_allocpamrow) X(pnm_readpamrow) X(pm_freerow)
LAZY_LIBRARY_TABLE(NetpbmFunctions, NETPBM_FUNCTIONS);
constinit lazy_library::LazyTable<NetpbmFunctions> netpbm_table{TONDREL_NETPBM_SONAME,
                                                                "PBM, PGM and PPM images"};

// The functions, once an entry point has found them.
const NetpbmFunctions& netpbm() { return **netpbm_table.get(); }

std::mutex netpbm_turn;
// The library's last fault, written while the turn is held.
char netpbm_fault[256];

void keep_fault(const char* message) {
  std::snprintf(netpbm_fault, sizeof netpbm_fault, "%s", message);
}
void drop_message(const char*) {}

// Runs one library call; false when the library reported a fault.
bool guarded(void (*call)(void*), void* context) {
  std::jmp_buf jump;
  std::jmp_buf* previous = nullptr;
  netpbm().pm_setjmpbufsave(&jump, &previous);
  if (setjmp(jump) != 0) {
    netpbm().pm_setjmpbuf(previous);
    return false;
  }
  call(context);
  netpbm().pm_setjmpbuf(previous);
  return true;
}

// One turn at the library over a file read from memory.
class NetpbmFile {
 public:
  explicit NetpbmFile(std::span<const std::uint8_t> data) : turn_(netpbm_turn), data_(data) {
    netpbm().pm_setusererrormsgfn(&keep_fault);
    netpbm().pm_setusermessagefn(&drop_message);
    netpbm_fault[0] = '\0';
    if (!data.empty()) {
      file_ = fmemopen(const_cast<std::uint8_t*>(data.data()), data.size(), "rb");
    }
  }
  ~NetpbmFile() {
    if (row_ != nullptr) netpbm().pm_freerow(row_);
    if (file_ != nullptr) std::fclose(file_);
  }
  NetpbmFile(const NetpbmFile&) = delete;
  NetpbmFile& operator=(const NetpbmFile&) = delete;

  DecodeResult<void> read_header() {
    if (file_ == nullptr || data_.size() < 2) return decode_error("PNM: the header is truncated");
    if (data_[0] != 'P' || data_[1] < '1' || data_[1] > '6') {
      return decode_error("PNM: not a bit, grey or colour map");
    }
    pam_ = {};
    if (!guarded(&NetpbmFile::header_call, this)) return fault();
    if (pam_.width <= 0 || pam_.height <= 0 || pam_.maxval == 0) {
      return decode_error(fmt::format("PNM: image of {}x{} pixels up to {}", pam_.width,
                                      pam_.height, pam_.maxval));
    }
    return {};
  }

  DecodeResult<void> allocate_row() {
    if (!guarded(&NetpbmFile::allocate_call, this)) return fault();
    return {};
  }

  DecodeResult<void> read_row() {
    if (!guarded(&NetpbmFile::row_call, this)) return fault();
    return {};
  }

  const pam& header() const { return pam_; }
  const tuple* row() const { return row_; }

 private:
  static void header_call(void* self) {
    auto* file = static_cast<NetpbmFile*>(self);
    netpbm().pnm_readpaminit(file->file_, &file->pam_, PAM_STRUCT_SIZE(tuple_type));
  }
  static void allocate_call(void* self) {
    auto* file = static_cast<NetpbmFile*>(self);
    file->row_ = netpbm().pnm_allocpamrow(&file->pam_);
  }
  static void row_call(void* self) {
    auto* file = static_cast<NetpbmFile*>(self);
    netpbm().pnm_readpamrow(&file->pam_, file->row_);
  }

  static std::unexpected<DecodeError> fault() {
    return decode_error(
        fmt::format("PNM: {}", netpbm_fault[0] != '\0' ? netpbm_fault : "unknown error"));
  }

  std::lock_guard<std::mutex> turn_;
  std::span<const std::uint8_t> data_;
  std::FILE* file_ = nullptr;
  pam pam_{};
  tuple* row_ = nullptr;
};

// The fewest bytes that can hold the pixels: plain samples take a character
// at least, raw ones their width, raw bit maps a bit a pixel.
std::uint64_t least_pixel_bytes(const pam& header) {
  const std::uint64_t pixels = std::uint64_t(header.width) * std::uint64_t(header.height);
  switch (header.format) {
    case PBM_FORMAT: return pixels;
    case RPBM_FORMAT: return (std::uint64_t(header.width) + 7) / 8 * std::uint64_t(header.height);
    case PGM_FORMAT:
    case PPM_FORMAT: return pixels * header.depth;
    default: return pixels * header.depth * header.bytes_per_sample;  // raw grey and colour
  }
}

}  // namespace

DecodeResult<Dimensions> pnm_dimensions(std::span<const std::uint8_t> data) {
  if (auto loaded = image_library(netpbm_table); !loaded) return std::unexpected(loaded.error());
  NetpbmFile file(data);
  if (auto ok = file.read_header(); !ok) return std::unexpected(ok.error());
  return Dimensions{static_cast<std::uint32_t>(file.header().width),
                    static_cast<std::uint32_t>(file.header().height)};
}

DecodeResult<Still> decode_pnm(std::span<const std::uint8_t> data, const Limits& limits) {
  if (auto loaded = image_library(netpbm_table); !loaded) return std::unexpected(loaded.error());
  NetpbmFile file(data);
  if (auto ok = file.read_header(); !ok) return std::unexpected(ok.error());
  const pam& header = file.header();
  const auto width = static_cast<std::uint32_t>(header.width);
  const auto height = static_cast<std::uint32_t>(header.height);
  if (auto ok = check_canvas(width, height, 1, limits); !ok) return std::unexpected(ok.error());
  // The library's row: a pointer and the samples of each pixel.
  const std::uint64_t row_bytes =
      std::uint64_t{width} * (sizeof(tuple) + std::uint64_t{header.depth} * sizeof(sample));
  if (row_bytes > limits.max_bytes) {
    return limit_error(fmt::format("image row of {} pixels of {} samples exceeds {} bytes", width,
                                   header.depth, limits.max_bytes));
  }
  if (least_pixel_bytes(header) > data.size()) return decode_error("PNM: pixel data is truncated");
  if (auto ok = file.allocate_row(); !ok) return std::unexpected(ok.error());

  const bool colour = header.depth >= 3;
  const sample maxval = header.maxval;
  const auto scale = [maxval](sample value) {
    if (value >= maxval) return std::uint8_t{255};
    return static_cast<std::uint8_t>((value * 255 + maxval / 2) / maxval);
  };
  Still still{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  std::uint8_t* out = still.rgba.data();
  for (std::uint32_t y = 0; y < height; ++y) {
    if (auto ok = file.read_row(); !ok) return std::unexpected(ok.error());
    const tuple* row = file.row();
    for (std::uint32_t x = 0; x < width; ++x) {
      const tuple pixel = row[x];
      if (colour) {
        *out++ = scale(pixel[0]);
        *out++ = scale(pixel[1]);
        *out++ = scale(pixel[2]);
      } else {
        const std::uint8_t grey = scale(pixel[0]);
        *out++ = grey;
        *out++ = grey;
        *out++ = grey;
      }
      *out++ = 255;
    }
  }
  return still;
}

}  // namespace cell::image_codec
