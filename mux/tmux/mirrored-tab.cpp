// The tmux window behind a tab.

#include "mux/tmux/mirrored-tab.h"

#include "mux/tab/tab.h"
#include "mux/tmux/tmux-domain.h"

namespace mux {

std::optional<MirroredWindow> mirrored_tmux_window(Tab& tab) {
  // The active pane alone decides: its domain id finds the tmux state, and a domain without one
  // means an ordinary tab.
  auto pane = tab.get_active_pane();
  if (!pane) return std::nullopt;
  auto state = TmuxDomainState::lookup(pane->domain_id());
  if (!state || state->attach_state() == TmuxAttachState::Exit) return std::nullopt;
  // The state may not know this tab.
  auto window = state->window_of_tab(tab.tab_id());
  if (!window) return std::nullopt;
  return MirroredWindow{std::move(state), *window};
}

}  // namespace mux
