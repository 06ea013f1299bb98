#include "gui/lifecycle/appearance-reload.h"

#include <atomic>

#include "config/state/config-state.h"
#include "gui/lifecycle/log-targets.h"
#include "logging/log.h"

namespace gui::lifecycle {

void reload_for_appearance(window::Appearance appearance) {
  // Every window hears of the change; the first one reloads for them all.
  static std::atomic<int> last{-1};
  const int now = static_cast<int>(appearance);
  if (last.exchange(now) == now) return;
  logging::debug(kWindowLogTarget, "Appearance is now {}", window::appearance_name(appearance));
  config::state::reload();
}

}  // namespace gui::lifecycle
