#pragma once

// One decoded animation frame as it travels from the decoder to the window:
// its size, a lease on its RGBA bytes in the blob storage and how long it
// shows. The bytes of every frame alive count against a process-wide
// budget, so that many images decoding at once cannot fill the storage.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "blob-store/blob-lease.h"
#include "errors/error.h"

namespace gui::frame_decoder {

// Caps on what one encoded image may decode to, and on all of them together.
struct DecodeCaps {
  std::uint32_t max_width = 16384;
  std::uint32_t max_height = 16384;
  std::uint64_t max_pixels = std::uint64_t{64} << 20;  // per frame
  std::size_t max_frames = 10000;                      // per image
  std::size_t max_bytes = std::size_t{1} << 30;        // frame pixels per image
  std::size_t max_total_bytes = std::size_t{2} << 30;  // frame pixels of every image alive
};

// Counts frame bytes while a frame's charge is alive.
class FrameBudget {
 public:
  explicit FrameBudget(std::size_t limit) : limit_(limit) {}
  // A charge of `bytes`, or nothing when it would pass the limit.
  std::shared_ptr<const void> charge(std::size_t bytes);
  std::size_t in_use() const { return in_use_.load(); }
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::atomic<std::size_t> in_use_{0};
};

// The process's budget, sized by the default caps.
FrameBudget& process_frame_budget();

struct DecodedFrame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  blob_store::BlobLease lease;
  std::chrono::nanoseconds duration{0};
  std::shared_ptr<const void> charge;  // releases the frame's bytes from the budget
};

// The delay of a still image: the largest 32-bit count of milliseconds.
inline constexpr std::chrono::milliseconds kStillImageDelay{4294967295LL};

// 8x8 opaque black, stored on first use and kept for the process. Fails
// only when no blob storage is registered.
errors::Result<DecodedFrame> placeholder_frame();

}  // namespace gui::frame_decoder
