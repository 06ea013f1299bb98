// The process-wide source of the multiplexer's options.

#include "mux/options/mux-options.h"

#include <memory>
#include <mutex>

namespace mux {
namespace {

struct OptionsSource {
  std::mutex mutex;
  std::shared_ptr<const std::function<MuxOptions()>> function;
};

// Never destroyed: a pane's reader threads may still ask while the process
// runs its exit handlers.
OptionsSource& options_source() {
  static auto* const source = new OptionsSource;
  return *source;
}

}  // namespace

MuxOptions current_options() {
  std::shared_ptr<const std::function<MuxOptions()>> current;
  {
    OptionsSource& source = options_source();
    std::lock_guard lock(source.mutex);
    current = source.function;
  }
  // Called outside the lock: a source may be slow or read other state.
  return current ? (*current)() : MuxOptions{};
}

void set_options_source(std::function<MuxOptions()> next) {
  auto stored =
      next ? std::make_shared<const std::function<MuxOptions()>>(std::move(next)) : nullptr;
  OptionsSource& source = options_source();
  std::lock_guard lock(source.mutex);
  source.function = std::move(stored);
}

}  // namespace mux
