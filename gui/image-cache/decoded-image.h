#pragma once

// What the image cache keeps per picture: the image, the frame now shown
// and since when, and for an encoded file the receiving end of its decoder
// with every frame received so far, so that the animation loops once
// decoding has ended. GUI thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "cell/image-data.h"
#include "gui/frame-decoder/start-decoding.h"

namespace gui::image_cache {

using Clock = std::chrono::steady_clock;
using frame_decoder::DecodedFrame;

struct Receiving {
  frame_decoder::FrameReceiver receiver;
};
struct Finished {
  std::size_t index = 0;  // in `frames`, of the frame shown
};

struct FrameDecoder {
  std::variant<Receiving, Finished> source;
  std::vector<DecodedFrame> frames;
  DecodedFrame current;  // the placeholder until the first frame arrives
  bool loaded = false;
};

struct DecodedImage {
  cell::SharedImageData image;
  Clock::time_point frame_start;
  // The frame shown of an animation in memory; a count of frame changes
  // for a decoded file.
  std::size_t current_frame = 0;
  std::optional<FrameDecoder> decoding;

  // A new 8x8 black image that stands in for one that cannot be decoded.
  static DecodedImage placeholder();
  // Starts the decoder of the encoded file behind `lease`; the
  // placeholder (with an error record) when it cannot start.
  static DecodedImage start_decoding(cell::SharedImageData image, const blob_store::BlobLease& lease,
                                     const frame_decoder::DecoderSetup& setup = {});
};

}  // namespace gui::image_cache
