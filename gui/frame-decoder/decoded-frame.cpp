#include "gui/frame-decoder/decoded-frame.h"

#include <mutex>
#include <vector>

namespace gui::frame_decoder {

std::shared_ptr<const void> FrameBudget::charge(std::size_t bytes) {
  std::size_t used = in_use_.load();
  do {
    if (bytes > limit_ || used > limit_ - bytes) return nullptr;
  } while (!in_use_.compare_exchange_weak(used, used + bytes));
  // The charge outlives nothing it points at: the budget is process-wide or
  // outlives its frames in tests.
  return std::shared_ptr<const void>(static_cast<const void*>(this),
                                     [this, bytes](const void*) { in_use_.fetch_sub(bytes); });
}

FrameBudget& process_frame_budget() {
  static FrameBudget* budget = new FrameBudget(DecodeCaps{}.max_total_bytes);
  return *budget;
}

errors::Result<DecodedFrame> placeholder_frame() {
  static std::mutex mutex;
  static DecodedFrame* frame = nullptr;  // kept for the process, never released
  std::lock_guard lock(mutex);
  if (frame == nullptr) {
    std::vector<std::uint8_t> black(8 * 8 * 4, 0);
    for (std::size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    auto lease = blob_store::BlobManager::store(black);
    if (!lease) return errors::fail(lease.error().to_string());
    frame = new DecodedFrame{8, 8, std::move(*lease), std::chrono::nanoseconds(0), nullptr};
  }
  return *frame;
}

}  // namespace gui::frame_decoder
