#include "font/locate/fontconfig-warmup.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "startup-env/environment.h"

namespace font::locate {
namespace {

// The thread is detached: a start that never looks up a font must not end
// with a thread nobody joins.
struct FontconfigWarmup {
  std::mutex mutex;
  std::condition_variable finished_changed;
  bool started = false;
  bool finished = false;
  // Set once a wait saw the load finished (or never started): the wrappers'
  // fast path.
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
  std::thread([] {
    {
      // fontconfig reads the environment while it loads; no variable may be
      // written meanwhile.
      startup_env::EnvReadGuard environment;
      FcInit();
    }
    FontconfigWarmup& finishing = fontconfig_warmup_state();
    std::lock_guard finished_lock(finishing.mutex);
    finishing.finished = true;
    finishing.finished_changed.notify_all();
  }).detach();
}

void wait_for_fontconfig_warmup() {
  FontconfigWarmup& state = fontconfig_warmup_state();
  if (state.done.load(std::memory_order_acquire)) return;
  std::unique_lock lock(state.mutex);
  if (state.started) state.finished_changed.wait(lock, [&state] { return state.finished; });
  state.done.store(true, std::memory_order_release);
}

}  // namespace font::locate
