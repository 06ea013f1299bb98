// The arena bound and the trim after panes close.

#include "mux/heap/heap-bounds.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace mux {
namespace {

// A few: the main thread, the listeners and the busiest pane threads still
// rarely wait on one another's arena.
constexpr int kArenas = 4;

// A pane's threads end and drop its buffers a moment after its removal.
constexpr std::chrono::seconds kTrimDelay{1};

std::atomic<bool> trim_pending{false};

}  // namespace

void trim_heap_soon() {
  if (trim_pending.exchange(true)) return;
  std::thread([] {
    std::this_thread::sleep_for(kTrimDelay);
    trim_pending.store(false);
    trim_heap_now();
  }).detach();
}

void trim_heap_now() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  (void)::malloc_trim(0);
#endif
}

void bound_heap_arenas() { (void)::mallopt(M_ARENA_MAX, kArenas); }

void trim_heap_when_panes_close(Mux& mux) {
  mux.subscribe([](MuxNotification notification) {
    if (notification.get<MuxNotification::PaneRemoved>() != nullptr) trim_heap_soon();
    return true;
  });
}

}  // namespace mux
