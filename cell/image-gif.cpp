// GIF decoding through giflib: each image record is composited on the
// logical screen as its graphics control block says, and every composited
// screen is one frame. giflib is opened on the first GIF image.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "cell/image-codec.h"
#include "cell/image-library.h"

namespace cell::image_codec {
namespace {

#define GIF_FUNCTIONS(X)                                                                       \
  X(DGifOpen) X(DGifCloseFile) X(GifErrorString) X(DGifGetRecordType) X(DGifGetExtension)      \
  X(DGifExtensionToGCB) X(DGifGetExtensionNext) X(DGifGetImageDesc) X(DGifGetLine)             \
  X(GifFreeSavedImages)
LAZY_LIBRARY_TABLE(GifFunctions, GIF_FUNCTIONS);
// constinit has the table ready before any dynamic initialiser runs.
constinit lazy_library::LazyTable<GifFunctions> gif_table{TONDREL_GIF_SONAME, "GIF images"};

// The functions, once `open_gif` has found them.
const GifFunctions& giflib() { return **gif_table.get(); }

struct MemoryInput {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
};

// Hands giflib at most what is left: with 10 bytes remaining, a request for 16 copies 10 and
// returns 10, and the short count tells giflib the input ended. pos never passes the size, so the
// subtraction cannot wrap.
int read_memory(GifFileType* gif, GifByteType* out, int len) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  const std::size_t n = std::min(static_cast<std::size_t>(len), in->data.size() - in->pos);
  std::memcpy(out, in->data.data() + in->pos, n);
  in->pos += n;
  return static_cast<int>(n);
}

// A handle exists only after open_gif succeeded, so the function table is loaded by the time this
// runs.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int err = 0;
    giflib().DGifCloseFile(gif, &err);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::string gif_error(const char* what, int code) {
  const char* text = giflib().GifErrorString(code);
  return fmt::format("GIF: {}: {}", what, text != nullptr ? text : "unknown error");
}

// The library must be loaded before giflib() is used, since that dereferences the table's result.
// giflib keeps the address of input as its UserData, so input must stay in place and outlive the
// returned handle.
DecodeResult<GifHandle> open_gif(MemoryInput& input) {
  if (auto loaded = image_library(gif_table); !loaded) return std::unexpected(loaded.error());
  int err = 0;
  GifFileType* gif = giflib().DGifOpen(&input, read_memory, &err);
  if (gif == nullptr) return decode_error(gif_error("cannot open", err));
  return GifHandle(gif);
}

}  // namespace

DecodeResult<Dimensions> gif_dimensions(std::span<const std::uint8_t> data) {
  // Declared before the handle and so destroyed after it.
  MemoryInput input{data};
  auto gif = open_gif(input);
  if (!gif) return std::unexpected(gif.error());
  const int w = (*gif)->SWidth, h = (*gif)->SHeight;
  if (w <= 0 || h <= 0) return decode_error(fmt::format("GIF: invalid screen size {}x{}", w, h));
  return Dimensions{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

namespace {

// Reads the records of the file one image at a time; every image record
// composited on the canvas is the next frame.
class GifFrameReader final : public FrameReader {
 public:
  GifFrameReader(std::span<const std::uint8_t> data, const Limits& limits)
      : input_{data}, limits_(limits) {}

  // Must succeed before next() is called. The canvas starts as all zeros, fully transparent, and
  // its size is checked against the limits before it is allocated.
  DecodeResult<void> open() {
    auto opened = open_gif(input_);
    if (!opened) return std::unexpected(opened.error());
    gif_ = std::move(*opened);
    if (gif_->SWidth <= 0 || gif_->SHeight <= 0) {
      return decode_error(fmt::format("GIF: invalid screen size {}x{}", gif_->SWidth, gif_->SHeight));
    }
    width_ = static_cast<std::uint32_t>(gif_->SWidth);
    height_ = static_cast<std::uint32_t>(gif_->SHeight);
    if (auto ok = check_canvas(width_, height_, 1, limits_); !ok) return std::unexpected(ok.error());
    canvas_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    return {};
  }

  Dimensions canvas() const override { return {width_, height_}; }

  // Reads records until one image has been composited, and returns a copy of the canvas. An empty
  // optional means the animation is over. State carried between calls is the canvas, the stream
  // position and the pending graphics control block, so frames can only be read in order.
  DecodeResult<std::optional<Frame>> next() override {
    GifFileType* gif = gif_.get();
    const std::size_t canvas_bytes = canvas_.size();
    while (!ended_) {
      GifRecordType record;
      if (giflib().DGifGetRecordType(gif, &record) == GIF_ERROR) {
        // A stream that simply stops after a complete frame lost only its trailer.
        if (produced_ != 0 && input_.pos == input_.data.size()) break;
        return decode_error(gif_error("reading record", gif->Error));
      }
      if (record == TERMINATE_RECORD_TYPE) break;
      if (record == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* ext = nullptr;
        if (giflib().DGifGetExtension(gif, &code, &ext) == GIF_ERROR) {
          return decode_error(gif_error("reading extension", gif->Error));
        }
        // The first byte of the block is its length and the data follows it. The result stays in
        // gcb_ until the next image record uses it.
        if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr) {
          if (giflib().DGifExtensionToGCB(ext[0], ext + 1, &gcb_) == GIF_ERROR) {
            return decode_error("GIF: invalid graphics control block");
          }
        }
        // The remaining sub-blocks have to be read to the end, marked by a null pointer, or the
        // next record would be read from the middle of this extension.
        while (ext != nullptr) {
          if (giflib().DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
            return decode_error(gif_error("reading extension", gif->Error));
          }
        }
        continue;
      }
      if (record != IMAGE_DESC_RECORD_TYPE) continue;

      if (giflib().DGifGetImageDesc(gif) == GIF_ERROR) {
        return decode_error(gif_error("reading image descriptor", gif->Error));
      }
      const GifImageDesc& desc = gif->Image;
      if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) {
        return decode_error("GIF: invalid image descriptor");
      }
      // An image's own colour table takes precedence over the one shared by the whole file.
      const ColorMapObject* colors = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
      if (colors == nullptr) return decode_error("GIF: image has no colour table");
      // Counts the frame about to be made, before its pixels are read. With a 1 GiB limit and a
      // 1920x1080 canvas of 8294400 bytes, 129 frames fit and the 130th is refused.
      if (produced_ >= limits_.max_frames || (produced_ + 1) * canvas_bytes > limits_.max_bytes) {
        return limit_error(fmt::format("animation exceeds {} frames or {} bytes", limits_.max_frames,
                                       limits_.max_bytes));
      }
      const auto fw = static_cast<std::size_t>(desc.Width);
      const auto fh = static_cast<std::size_t>(desc.Height);
      // Every row of the image is read even where the screen cuts it off;
      // an image record much larger than the screen is refused instead.
      if (auto ok = check_canvas(desc.Width, desc.Height, 1, limits_); !ok) {
        return std::unexpected(ok.error());
      }
      indices_.assign(fw * fh, 0);
      // Interlaced images arrive in four passes of rows.
      static constexpr std::size_t kPassStart[] = {0, 4, 2, 1};
      static constexpr std::size_t kPassStep[] = {8, 8, 4, 2};
      const int passes = desc.Interlace ? 4 : 1;
      // With 10 interlaced rows the passes fill rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5,
      // 7 and 9. Lines arrive in that order, so each is written straight to its final place in
      // indices_.
      for (int pass = 0; pass < passes; ++pass) {
        const std::size_t start = desc.Interlace ? kPassStart[pass] : 0;
        const std::size_t step = desc.Interlace ? kPassStep[pass] : 1;
        for (std::size_t row = start; row < fh; row += step) {
          if (giflib().DGifGetLine(gif, indices_.data() + row * fw, static_cast<int>(fw)) == GIF_ERROR) {
            return decode_error(gif_error("reading image data", gif->Error));
          }
        }
      }

      std::vector<std::uint8_t> before;
      // The copy must be taken before drawing; it is what the canvas returns to after this frame.
      if (gcb_.DisposalMode == DISPOSE_PREVIOUS) before = canvas_;
      const std::size_t left = static_cast<std::size_t>(desc.Left);
      const std::size_t top = static_cast<std::size_t>(desc.Top);
      // Parts of the image outside the logical screen are cut off.
      const std::size_t draw_w = left >= width_ ? 0 : std::min<std::size_t>(fw, width_ - left);
      // The comparison comes first because height_ - top is unsigned and would wrap for an image
      // below the screen. With height 100, top 90 and 20 rows, 10 rows are drawn.
      const std::size_t draw_h = top >= height_ ? 0 : std::min<std::size_t>(fh, height_ - top);
      for (std::size_t y = 0; y < draw_h; ++y) {
        for (std::size_t x = 0; x < draw_w; ++x) {
          const int index = indices_[y * fw + x];
          // A transparent pixel keeps what earlier frames left on the canvas. An index beyond the
          // colour table is skipped the same way, which keeps the lookup below in bounds.
          if (index == gcb_.TransparentColor || index >= colors->ColorCount) continue;
          const GifColorType& c = colors->Colors[index];
          std::uint8_t* p = canvas_.data() + ((top + y) * width_ + left + x) * 4;
          p[0] = c.Red;
          p[1] = c.Green;
          p[2] = c.Blue;
          p[3] = 255;
        }
      }
      // The canvas is copied here, before disposal changes it. GIF delays count hundredths of a
      // second, so a DelayTime of 7 becomes 70 ms; a negative one counts as 0.
      Frame frame{canvas_, FrameDuration::from_millis(
                               static_cast<std::uint64_t>(std::max(gcb_.DelayTime, 0)) * 10)};
      ++produced_;

      // Disposal prepares the canvas for the next frame. The background mode clears only the
      // rectangle this image covered, and clears it to transparent.
      if (gcb_.DisposalMode == DISPOSE_BACKGROUND) {
        for (std::size_t y = 0; y < draw_h; ++y) {
          std::memset(canvas_.data() + ((top + y) * width_ + left) * 4, 0, draw_w * 4);
        }
      } else if (gcb_.DisposalMode == DISPOSE_PREVIOUS) {
        canvas_ = std::move(before);
      }
      // A control block applies to one image. Without the reset, an image that has none would
      // inherit this delay, disposal and transparent colour.
      gcb_ = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
      // giflib keeps a record per image and grows that array one by one;
      // dropping it after each frame keeps long animations linear.
      giflib().GifFreeSavedImages(gif);
      // The count has to go to 0 together with the array, because giflib stores the next image
      // record at the index ImageCount.
      gif->ImageCount = 0;
      return std::optional<Frame>(std::move(frame));
    }
    // Later calls skip the loop and report the end again without touching the stream.
    ended_ = true;
    return std::optional<Frame>();
  }

 private:
  // Declared before gif_, so the handle is closed while its input still exists.
  MemoryInput input_;
  Limits limits_;
  GifHandle gif_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::vector<std::uint8_t> canvas_;
  std::vector<std::uint8_t> indices_;
  GraphicsControlBlock gcb_{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  std::size_t produced_ = 0;
  bool ended_ = false;
};

}  // namespace

// The reader is created on the heap and stays there, because giflib holds the address of its
// input_ once open() has run. The caller's data is only viewed, not copied, and must outlive the
// reader.
DecodeResult<std::unique_ptr<FrameReader>> open_gif_frames(std::span<const std::uint8_t> data,
                                                           const Limits& limits) {
  auto reader = std::make_unique<GifFrameReader>(data, limits);
  if (auto ok = reader->open(); !ok) return std::unexpected(ok.error());
  return std::unique_ptr<FrameReader>(std::move(reader));
}

DecodeResult<Frames> decode_gif_frames(std::span<const std::uint8_t> data, const Limits& limits,
                                       std::size_t stop_after) {
  auto reader = open_gif_frames(data, limits);
  if (!reader) return std::unexpected(reader.error());
  return read_all_frames(**reader, stop_after);
}

}  // namespace cell::image_codec
