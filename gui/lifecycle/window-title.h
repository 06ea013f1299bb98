#pragma once

// The OS window's title: what a "format-window-title" handler returns, or
// the built-in title from the active tab's position and its pane's title
// ("[2/5] vim", "[Z] vim" for a zoomed pane in the only tab).
//
//   auto title = format_window_title(lua, snapshot, config_dynamic);
//   window.set_title(title);

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dynamic-value/value.h"
#include "errors/error.h"
#include "gui/lifecycle/pane-information.h"
#include "lua-support/lua-state.h"
#include "mux/pane/pane-types.h"

namespace gui::lifecycle {

// One tab as title handlers see it; `active_pane` is the tab's active pane
// as the window draws it (an overlay in place of the pane it covers). In
// Lua (tab-information.cpp) the fields `panes` (the tab's panes as the
// multiplexer lays them out now) and `window_title` are looked up at each
// read.
struct TabInformation {
  mux::TabId tab_id = 0;
  std::size_t tab_index = 0;
  bool is_active = false;
  bool is_last_active = false;
  mux::WindowId window_id = 0;
  std::string tab_title;
  std::optional<PaneInformation> active_pane;
};

// What the title pass hands to the handler.
struct TitleSnapshot {
  std::vector<TabInformation> tabs;
  // The panes drawn for the active tab.
  std::vector<PaneInformation> panes;
  const TabInformation* active_tab() const;
  const PaneInformation* active_pane() const;
};

std::string default_window_title(const TitleSnapshot& snapshot);

inline constexpr const char* kTabInformationTypeName =
    "tondrel_tty_gui::termwindow::TabInformation";

// A read-only userdata of that type (tab-information.cpp).
errors::Result<void> push_tab_information(lua_State* L, const TabInformation& tab);

// The first "format-window-title" handler's result as text: a string (valid
// UTF-8) or a number in its Lua form; none for nil or no handler. Anything
// else fails with "expected string or number".
errors::Result<std::optional<std::string>> call_format_window_title(
    lua_State* L, const TitleSnapshot& snapshot, const dynamic_value::Value& config);

// The handler's title, or the default one; a failing handler is logged as
// the warning "format-window-title: {}". Without a Lua context: the default.
std::string format_window_title(const lua_support::LuaContext& lua, const TitleSnapshot& snapshot,
                                const dynamic_value::Value& config);

}  // namespace gui::lifecycle
