#pragma once

// Starting the decoder of an encoded image: the format is told from the
// file's first bytes, and the frames of PNG (animated or not), GIF and WebP
// files, or the one frame of any other format, are decoded on the pool into
// the blob storage, within the caps. A sequence that passes a cap ends
// there, as if the file ended: the window loops over what it has.
//
//   auto receiver = start_frame_decoder(lease);   // error: format unknown, ...

#include "blob-store/blob-lease.h"
#include "errors/error.h"
#include "gui/frame-decoder/decoded-frame.h"
#include "gui/frame-decoder/decoder-pool.h"
#include "gui/frame-decoder/frame-stream.h"

namespace gui::frame_decoder {

struct DecoderSetup {
  DecodeCaps caps;
  FrameBudget* budget = nullptr;  // the process's when null
  DecoderPool* pool = nullptr;    // the process's when null
};

// Fails with "no image decoder pool is running" (no `ProcessDecoderPool`
// lives and `setup` names no pool), "lease.get_reader()", "guess format
// from lease" or "cannot determine image format"; decoding errors come
// later, in the log.
errors::Result<FrameReceiver> start_frame_decoder(const blob_store::BlobLease& lease,
                                                  const DecoderSetup& setup = {});

}  // namespace gui::frame_decoder
