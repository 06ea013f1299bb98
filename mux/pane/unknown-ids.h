#pragma once

// The one wording of a pane, tab or window id that names nothing, whoever
// meets it (the server's handlers, the registry, the Lua objects, the cli):
// "no such pane 7", "no such tab 3", "no such window 2".
//
//   if (!pane) return mux::no_such_pane(id);

#include <expected>

#include "errors/error.h"
#include "mux/pane/pane-types.h"

namespace mux {

std::unexpected<errors::Error> no_such_pane(PaneId id);
std::unexpected<errors::Error> no_such_tab(TabId id);
std::unexpected<errors::Error> no_such_window(WindowId id);

}  // namespace mux
