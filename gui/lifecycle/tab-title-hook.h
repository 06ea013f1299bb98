#pragma once

// The "format-tab-title" event as the tab bar's hook: the first handler
// registered is called with the tab's record, all tab records of its
// window, the pane records of the window's active tab, the configuration,
// whether the pointer hovers the tab and the widest title allowed. A table
// gives format items, a string or number one text item (escapes in it
// kept), nil the built-in title; anything else fails with "expected string
// or number", which the tab bar logs before showing the built-in title.
// Without a Lua context there is no result.
//
//   window.set_format_tab_title(lifecycle::lua_format_tab_title());

#include "gui/tab-bar/tab-title.h"

namespace gui::lifecycle {

tab_bar::FormatTabTitle lua_format_tab_title();

}  // namespace gui::lifecycle
