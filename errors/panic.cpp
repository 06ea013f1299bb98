// The panic hook slot and the stop.

#include "errors/panic.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace errors {
namespace {

struct HookSlot {
  std::mutex mutex;
  PanicHook hook;
};

HookSlot& slot() {
  static HookSlot* value = new HookSlot();  // lives until exit: panics may come late
  return *value;
}

[[noreturn]] void run_hook_and_abort(const PanicInfo& info) {
  PanicHook hook;
  {
    std::lock_guard lock(slot().mutex);
    hook = slot().hook;
  }
  if (hook) {
    hook(info);
  } else {
    default_panic_hook(info);
  }
  std::abort();
}

}  // namespace

void default_panic_hook(const PanicInfo& info) {
  std::fprintf(stderr, "panicked at %s:%u:%u:\n%.*s\n", info.location.file_name(),
               static_cast<unsigned>(info.location.line()),
               static_cast<unsigned>(info.location.column()),
               static_cast<int>(info.message.size()), info.message.data());
  std::fflush(stderr);
}

PanicHook take_panic_hook() {
  std::lock_guard lock(slot().mutex);
  PanicHook taken = std::exchange(slot().hook, PanicHook());
  if (!taken) taken = default_panic_hook;
  return taken;
}

void set_panic_hook(PanicHook hook) {
  std::lock_guard lock(slot().mutex);
  slot().hook = std::move(hook);
}

void panic(const char* static_text, std::source_location location) {
  run_hook_and_abort(PanicInfo{static_text, true, location});
}

void panic_with(std::string message, std::source_location location) {
  run_hook_and_abort(PanicInfo{message, false, location});
}

}  // namespace errors
