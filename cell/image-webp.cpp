// WebP decoding through libwebp's animation decoder, which also reads still
// images (as one frame) and composites animation frames on the canvas.
// libwebpdemux is opened on the first WebP image; the decoder's own
// functions are found through it, in the libwebp it depends on.

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "cell/image-codec.h"
#include "cell/image-library.h"

namespace cell::image_codec {
namespace {

#define WEBP_FUNCTIONS(X)                                                                      \
  X(WebPGetInfo) X(WebPAnimDecoderOptionsInitInternal) X(WebPAnimDecoderNewInternal)           \
  X(WebPAnimDecoderGetInfo) X(WebPAnimDecoderHasMoreFrames) X(WebPAnimDecoderGetNext)          \
  X(WebPAnimDecoderDelete)
LAZY_LIBRARY_TABLE(WebpFunctions, WEBP_FUNCTIONS);
constinit lazy_library::LazyTable<WebpFunctions> webp_table{TONDREL_WEBPDEMUX_SONAME, "WebP images"};

// The functions, once an entry point has found them.
const WebpFunctions& webp() { return **webp_table.get(); }

}  // namespace

DecodeResult<Dimensions> webp_dimensions(std::span<const std::uint8_t> data) {
  if (auto loaded = image_library(webp_table); !loaded) return std::unexpected(loaded.error());
  int width = 0, height = 0;
  if (!webp().WebPGetInfo(data.data(), data.size(), &width, &height) || width <= 0 || height <= 0) {
    return decode_error("WebP: invalid or unsupported header");
  }
  return Dimensions{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

namespace {

using DecoderHandle = std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)>;

class WebpFrameReader final : public FrameReader {
 public:
  WebpFrameReader(DecoderHandle decoder, WebPAnimInfo info, const Limits& limits)
      : decoder_(std::move(decoder)), info_(info), limits_(limits) {}

  Dimensions canvas() const override { return {info_.canvas_width, info_.canvas_height}; }

  DecodeResult<std::optional<Frame>> next() override {
    if (!webp().WebPAnimDecoderHasMoreFrames(decoder_.get())) return std::optional<Frame>();
    const std::size_t canvas_bytes =
        static_cast<std::size_t>(info_.canvas_width) * info_.canvas_height * 4;
    if (produced_ >= limits_.max_frames || (produced_ + 1) * canvas_bytes > limits_.max_bytes) {
      return limit_error(fmt::format("animation exceeds {} frames or {} bytes", limits_.max_frames,
                                     limits_.max_bytes));
    }
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    if (!webp().WebPAnimDecoderGetNext(decoder_.get(), &pixels, &timestamp)) {
      return decode_error(fmt::format("WebP: cannot decode frame {}", produced_ + 1));
    }
    ++produced_;
    // Timestamps are the end times of the frames in milliseconds.
    const int delay = std::max(timestamp - previous_timestamp_, 0);
    previous_timestamp_ = timestamp;
    return std::optional<Frame>(Frame{std::vector<std::uint8_t>(pixels, pixels + canvas_bytes),
                                      FrameDuration::from_millis(static_cast<std::uint64_t>(delay))});
  }

 private:
  DecoderHandle decoder_;
  WebPAnimInfo info_;
  Limits limits_;
  std::size_t produced_ = 0;
  int previous_timestamp_ = 0;
};

}  // namespace

namespace {

struct OpenedDecoder {
  DecoderHandle decoder;
  WebPAnimInfo info;
};

// The animation decoder over the file (it also reads still images) and its
// canvas, checked for one frame.
DecodeResult<OpenedDecoder> open_decoder(std::span<const std::uint8_t> data, const Limits& limits) {
  if (auto loaded = image_library(webp_table); !loaded) return std::unexpected(loaded.error());
  WebPAnimDecoderOptions options;
  if (!webp().WebPAnimDecoderOptionsInitInternal(&options, WEBP_DEMUX_ABI_VERSION)) return decode_error("WebP: library version mismatch");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData input{data.data(), data.size()};
  DecoderHandle decoder(webp().WebPAnimDecoderNewInternal(&input, &options, WEBP_DEMUX_ABI_VERSION), webp().WebPAnimDecoderDelete);
  if (!decoder) return decode_error("WebP: cannot parse the file");
  WebPAnimInfo info;
  if (!webp().WebPAnimDecoderGetInfo(decoder.get(), &info)) return decode_error("WebP: cannot read info");
  if (auto ok = check_canvas(info.canvas_width, info.canvas_height, 1, limits); !ok) {
    return std::unexpected(ok.error());
  }
  return OpenedDecoder{std::move(decoder), info};
}

}  // namespace

DecodeResult<std::unique_ptr<FrameReader>> open_webp_frames(std::span<const std::uint8_t> data,
                                                            const Limits& limits) {
  auto opened = open_decoder(data, limits);
  if (!opened) return std::unexpected(opened.error());
  return std::unique_ptr<FrameReader>(
      std::make_unique<WebpFrameReader>(std::move(opened->decoder), opened->info, limits));
}

DecodeResult<Frames> decode_webp_frames(std::span<const std::uint8_t> data, const Limits& limits) {
  auto opened = open_decoder(data, limits);
  if (!opened) return std::unexpected(opened.error());
  // The whole-file decode refuses a declared frame count beyond the limits at once.
  const WebPAnimInfo& info = opened->info;
  if (auto ok = check_canvas(info.canvas_width, info.canvas_height, info.frame_count, limits); !ok) {
    return std::unexpected(ok.error());
  }
  WebpFrameReader reader(std::move(opened->decoder), info, limits);
  return read_all_frames(reader);
}

}  // namespace cell::image_codec
