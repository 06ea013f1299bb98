// WebP decoding through libwebp's animation decoder, which also reads still
// images (as one frame) and composites animation frames on the canvas.

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

#include <fmt/format.h>

#include "cell/image-codec.h"

namespace cell::image_codec {

DecodeResult<Dimensions> webp_dimensions(std::span<const std::uint8_t> data) {
  int width = 0, height = 0;
  if (!WebPGetInfo(data.data(), data.size(), &width, &height) || width <= 0 || height <= 0) {
    return decode_error("WebP: invalid or unsupported header");
  }
  return Dimensions{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

DecodeResult<Frames> decode_webp_frames(std::span<const std::uint8_t> data, const Limits& limits) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return decode_error("WebP: library version mismatch");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData input{data.data(), data.size()};
  std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(
      WebPAnimDecoderNew(&input, &options), WebPAnimDecoderDelete);
  if (!decoder) return decode_error("WebP: cannot parse the file");
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) return decode_error("WebP: cannot read info");
  if (auto ok = check_canvas(info.canvas_width, info.canvas_height, info.frame_count, limits); !ok) {
    return std::unexpected(ok.error());
  }
  const std::size_t canvas_bytes = static_cast<std::size_t>(info.canvas_width) * info.canvas_height * 4;
  Frames out{info.canvas_width, info.canvas_height, {}};
  int previous_timestamp = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp)) {
      return decode_error(fmt::format("WebP: cannot decode frame {}", out.frames.size() + 1));
    }
    // Timestamps are the end times of the frames in milliseconds.
    const int delay = std::max(timestamp - previous_timestamp, 0);
    previous_timestamp = timestamp;
    out.frames.push_back(Frame{std::vector<std::uint8_t>(pixels, pixels + canvas_bytes),
                               FrameDuration::from_millis(static_cast<std::uint64_t>(delay))});
  }
  return out;
}

}  // namespace cell::image_codec
