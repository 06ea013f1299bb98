// The process-wide source of the multiplexer's options.

#include "mux/options/mux-options.h"

#include <memory>
#include <mutex>

namespace mux {
namespace {

std::mutex source_mutex;
std::shared_ptr<const std::function<MuxOptions()>> source;

}  // namespace

MuxOptions current_options() {
  std::shared_ptr<const std::function<MuxOptions()>> current;
  {
    std::lock_guard lock(source_mutex);
    current = source;
  }
  // Called outside the lock: a source may be slow or read other state.
  return current ? (*current)() : MuxOptions{};
}

void set_options_source(std::function<MuxOptions()> next) {
  auto stored =
      next ? std::make_shared<const std::function<MuxOptions()>>(std::move(next)) : nullptr;
  std::lock_guard lock(source_mutex);
  source = std::move(stored);
}

}  // namespace mux
