#pragma once

// The input selector: a list that a Lua configuration supplies, picked from
// by label, keys, mouse or fuzzy filter; the choice (its id and label) or
// nil for both on cancel goes to the action's Lua callback.

#include "config/actions/overlay-args.h"
#include "errors/error.h"
#include "gui/overlay/pick-list.h"
#include "mux/pane/pane-types.h"
#include "vantile/tty/terminal-device.h"

namespace gui::overlay {

// The list's options from the selector's arguments and the current palette.
PickOptions input_selector_options(const config::InputSelector& args);

errors::Result<void> run_input_selector(vantile::TerminalDevice& terminal,
                                        const config::InputSelector& args,
                                        mux::WindowId window_id, mux::PaneId pane_id);

}  // namespace gui::overlay
