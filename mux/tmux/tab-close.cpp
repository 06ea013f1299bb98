// Closing a tab here, or the tmux window it mirrors.

#include "mux/tmux/tab-close.h"

#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/tmux/mirrored-tab.h"
#include "mux/tmux/tmux-commands.h"
#include "mux/tmux/tmux-domain.h"

namespace mux {

bool tab_close_needs_asking(Tab& tab, CloseReason reason) {
  // The mirror check comes first, so the panes of a mirrored tab are not consulted.
  return mirrored_tmux_window(tab) || !tab.can_close_without_prompting(reason);
}

void close_tab(Mux& mux, TabId tab_id) {
  auto tab = mux.get_tab(tab_id);
  // An unknown id, such as a tab already removed, is ignored.
  if (!tab) return;
  if (auto mirrored = mirrored_tmux_window(*tab)) {
    mirrored->state->queue_command(std::make_unique<KillWindow>(mirrored->window_id));
    // Falling through would remove the tab before tmux has answered.
    return;
  }
  mux.remove_tab(tab_id);
}

}  // namespace mux
