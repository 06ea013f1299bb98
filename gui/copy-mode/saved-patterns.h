#pragma once

// The last copy-mode search pattern of each tab, for the life of the
// process: the next copy overlay in that tab begins with it. Any thread.

#include <optional>

#include "mux/pane/pane-types.h"

namespace gui::copy_mode {

void save_tab_pattern(mux::TabId tab, const mux::Pattern& pattern);
std::optional<mux::Pattern> saved_tab_pattern(mux::TabId tab);

}  // namespace gui::copy_mode
