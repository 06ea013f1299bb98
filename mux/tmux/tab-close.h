#pragma once

// Closing a tab from the GUI. A tab that mirrors a tmux window is closed in
// tmux (kill-window) and goes when tmux says the window closed, so that it
// never is gone here while tmux still runs it; any other tab is removed at
// once.
//
//   if (!tab_close_needs_asking(*tab, reason)) close_tab(*mux, tab->tab_id());

#include "mux/pane/pane-types.h"

namespace mux {

class Mux;
class Tab;

// Whether the user is asked before `tab` closes: always for a mirrored tmux
// window, whose programs are out of sight here, else unless its panes may
// close without asking.
bool tab_close_needs_asking(Tab& tab, CloseReason reason);

void close_tab(Mux& mux, TabId tab);

}  // namespace mux
