#pragma once

// Process-wide defaults of new windows, set by the GUI program from its
// command line before it opens any: the class name every window gets, and a
// position that only the first window without one of its own takes. Any
// thread.

#include <optional>
#include <string>

#include "config/types/gui-position.h"
#include "gui-subcommands/shared-args.h"

namespace gui::window_defaults {

using gui_subcommands::kDefaultWindowClass;

std::string get_window_class();
void set_window_class(std::string name);
void set_window_position(config::GuiPosition position);
// The stored position, which is cleared.
std::optional<config::GuiPosition> take_window_position();

}  // namespace gui::window_defaults
