/*
 * Makes cache entries: a still placeholder with no decoder, or an entry whose decoder already runs
 * while its frames are yet to come.
 */
#include "gui/image-cache/decoded-image.h"

#include "errors/panic.h"
#include "gui/image-cache/log-targets.h"
#include "logging/log.h"

namespace gui::image_cache {

DecodedImage DecodedImage::placeholder() {
  return DecodedImage{std::make_shared<cell::ImageData>(cell::ImageDataType::placeholder()),
                      Clock::now(), 0, std::nullopt};
}

DecodedImage DecodedImage::start_decoding(cell::SharedImageData image,
                                          const blob_store::BlobLease& lease,
                                          const frame_decoder::DecoderSetup& setup) {
  auto receiver = frame_decoder::start_frame_decoder(lease, setup);
  if (!receiver) {
    logging::error(kImageCacheTarget, "failed to start FrameDecoder: {}",
                   receiver.error().to_string());
    // The log record is the only sign of the failure: the caller gets an ordinary entry, and the
    // image passed in is dropped.
    return placeholder();
  }
  // Needed at once, since current must hold a frame before the decoder delivers one.
  auto black = frame_decoder::placeholder_frame();
  if (!black) errors::panicf("the blob storage holds no placeholder frame: {}", black.error().to_string());
  FrameDecoder decoder{Receiving{std::move(*receiver)}, {}, std::move(*black), false};
  return DecodedImage{std::move(image), Clock::now(), 0, std::move(decoder)};
}

}  // namespace gui::image_cache
