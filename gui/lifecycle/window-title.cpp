/*
 * Builds the window title from a snapshot of tabs and panes, asking the Lua handler first.
 * `format_window_title` calls `call_format_window_title` and falls back to `default_window_title`
 * when there is no Lua context, no handler result or an error. Only the error case is reported, so
 * a broken handler still leaves the window with a title.
 */
#include "gui/lifecycle/window-title.h"

#include <lua.hpp>

#include <fmt/format.h>

#include "config/state/handler-errors.h"
#include "lua-support/events.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "utf8/validate.h"

namespace gui::lifecycle {

const TabInformation* TitleSnapshot::active_tab() const {
  // The first tab flagged active wins. The pointer leads into `tabs`, so it is valid only while
  // that vector is unchanged.
  for (const auto& t : tabs) {
    if (t.is_active) return &t;
  }
  return nullptr;
}

const PaneInformation* TitleSnapshot::active_pane() const {
  for (const auto& p : panes) {
    if (p.is_active) return &p;
  }
  return nullptr;
}

std::string default_window_title(const TitleSnapshot& s) {
  const TabInformation* tab = s.active_tab();
  const PaneInformation* pane = s.active_pane();
  // Without an active tab or pane the title is empty.
  if (tab == nullptr || pane == nullptr) return {};
  const std::string_view zoomed = pane->is_zoomed ? "[Z] " : "";
  if (s.tabs.size() == 1) return fmt::format("{}{}", zoomed, pane->title);
  // `tab_index` counts from zero, hence the + 1: index 1 of 5 tabs with a zoomed pane titled vim
  // gives "[Z] [2/5] vim".
  return fmt::format("{}[{}/{}] {}", zoomed, tab->tab_index + 1, s.tabs.size(), pane->title);
}

errors::Result<std::optional<std::string>> call_format_window_title(
    lua_State* L, const TitleSnapshot& s, const dynamic_value::Value& config) {
  lua_support::StackGuard guard(L);
  // The argument callback can return only a count, so the first push error is carried out through
  // this variable.
  std::optional<errors::Error> failed;
  auto called = lua_support::call_event_callback(L, "format-window-title", [&](lua_State* S) {
    auto keep = [&](errors::Result<void> r) {
      if (!r && !failed) failed = r.error();
    };
    // The handler's five arguments are the active tab, the active pane, all tabs, the drawn panes
    // and the config; nil holds the place of a missing one.
    if (const auto* tab = s.active_tab()) keep(push_tab_information(S, *tab)); else lua_pushnil(S);
    if (const auto* pane = s.active_pane()) keep(push_pane_information(S, *pane)); else lua_pushnil(S);
    lua_createtable(S, static_cast<int>(s.tabs.size()), 0);
    for (std::size_t i = 0; i < s.tabs.size(); ++i) {
      keep(push_tab_information(S, s.tabs[i]));
      // Lua arrays start at 1. `lua_rawseti` pops the information just pushed, which leaves the
      // table on top for the next round.
      lua_rawseti(S, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_createtable(S, static_cast<int>(s.panes.size()), 0);
    for (std::size_t i = 0; i < s.panes.size(); ++i) {
      keep(push_pane_information(S, s.panes[i]));
      lua_rawseti(S, -2, static_cast<lua_Integer>(i + 1));
    }
    if (!lua_support::dynamic_to_lua_value(S, config)) lua_pushnil(S);
    return 5;
  });
  // Checked before the call's own result, so a failed argument is reported ahead of any error it
  // led to in the handler.
  if (failed) return std::unexpected(std::move(*failed));
  if (!called) return std::unexpected(std::move(called.error()));
  const int type = lua_type(L, -1);
  if (type == LUA_TNIL || type == LUA_TNONE) return std::optional<std::string>{};
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    return std::unexpected(lua_support::conversion_error(lua_support::kind_name(L, -1), "String",
                                                         "expected string or number"));
  }
  std::size_t length = 0;
  // For a number, `lua_tolstring` converts the stack value in place. Lua owns the bytes, so they
  // are copied while the value is still on the stack, with the length to keep embedded zeros.
  const char* text = lua_tolstring(L, -1, &length);
  std::string out(text, length);
  if (auto bad = utf8::check(out)) {
    return std::unexpected(lua_support::conversion_error("string", "String", bad->to_string()));
  }
  return std::optional<std::string>(std::move(out));
}

std::string format_window_title(const lua_support::LuaContext& lua, const TitleSnapshot& s,
                                const dynamic_value::Value& config) {
  if (lua) {
    auto title = call_format_window_title(lua->get(), s, config);
    if (!title) {
      config::state::report_handler_error(
          fmt::format("format-window-title: {}", title.error().to_string()));
    } else if (*title) {
      // The test above is on the optional and not on the text, so an empty string from the handler
      // is used as the title.
      return std::move(**title);
    }
  }
  return default_window_title(s);
}

}  // namespace gui::lifecycle
