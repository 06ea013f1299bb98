#include "font/locate/fontconfig-warmup.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "startup-env/environment.h"

namespace font::locate {
namespace {

struct FontconfigWarmup {
  std::mutex mutex;
  std::thread thread;
  bool started = false;
  // Set once the thread was joined: the wrappers' fast path.
  std::atomic<bool> done{false};
};

// Never destroyed: a load still running when the process ends must not find
// its record gone.
FontconfigWarmup& fontconfig_warmup_state() {
  static FontconfigWarmup& state = *new FontconfigWarmup;
  return state;
}

}  // namespace

void start_fontconfig_warmup() {
  FontconfigWarmup& state = fontconfig_warmup_state();
  std::lock_guard lock(state.mutex);
  if (state.started) return;
  state.started = true;
  state.thread = std::thread([] {
    // fontconfig reads the environment while it loads; no variable may be
    // written meanwhile.
    startup_env::EnvReadGuard environment;
    FcInit();
  });
}

void wait_for_fontconfig_warmup() {
  FontconfigWarmup& state = fontconfig_warmup_state();
  if (state.done.load(std::memory_order_acquire)) return;
  std::lock_guard lock(state.mutex);
  if (state.thread.joinable()) state.thread.join();
  state.done.store(true, std::memory_order_release);
}

}  // namespace font::locate
