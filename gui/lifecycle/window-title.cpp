#include "gui/lifecycle/window-title.h"

#include <lua.hpp>

#include <fmt/format.h>

#include "gui/term-window/log-targets.h"
#include "logging/log.h"
#include "lua-support/events.h"
#include "lua-support/lua-convert.h"

namespace gui::lifecycle {

namespace {

void set_integer(lua_State* L, const char* key, std::uint64_t v) {
  lua_pushinteger(L, static_cast<lua_Integer>(v));
  lua_setfield(L, -2, key);
}

}  // namespace

const TabInformation* TitleSnapshot::active_tab() const {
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
  if (tab == nullptr || pane == nullptr) return {};
  const std::string_view zoomed = pane->is_zoomed ? "[Z] " : "";
  if (s.tabs.size() == 1) return fmt::format("{}{}", zoomed, pane->title);
  return fmt::format("{}[{}/{}] {}", zoomed, tab->tab_index + 1, s.tabs.size(), pane->title);
}

errors::Result<void> push_tab_information(lua_State* L, const TabInformation& tab) {
  if (!lua_checkstack(L, 6)) return errors::fail("push_tab_information: the Lua stack is full");
  lua_createtable(L, 0, 6);
  set_integer(L, "tab_id", tab.tab_id);
  set_integer(L, "tab_index", tab.tab_index);
  lua_pushboolean(L, tab.is_active);
  lua_setfield(L, -2, "is_active");
  set_integer(L, "window_id", tab.window_id);
  lua_pushlstring(L, tab.tab_title.data(), tab.tab_title.size());
  lua_setfield(L, -2, "tab_title");
  if (tab.active_pane) {
    if (auto pushed = push_pane_information(L, *tab.active_pane); !pushed) {
      lua_pop(L, 1);
      return pushed;
    }
    lua_setfield(L, -2, "active_pane");
  }
  return {};
}

errors::Result<std::optional<std::string>> call_format_window_title(
    lua_State* L, const TitleSnapshot& s, const dynamic_value::Value& config) {
  lua_support::StackGuard guard(L);
  std::optional<errors::Error> failed;
  auto called = lua_support::call_event_callback(L, "format-window-title", [&](lua_State* S) {
    auto keep = [&](errors::Result<void> r) {
      if (!r && !failed) failed = r.error();
    };
    if (const auto* tab = s.active_tab()) keep(push_tab_information(S, *tab)); else lua_pushnil(S);
    if (const auto* pane = s.active_pane()) keep(push_pane_information(S, *pane)); else lua_pushnil(S);
    lua_createtable(S, static_cast<int>(s.tabs.size()), 0);
    for (std::size_t i = 0; i < s.tabs.size(); ++i) {
      keep(push_tab_information(S, s.tabs[i]));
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
  if (failed) return std::unexpected(std::move(*failed));
  if (!called) return std::unexpected(std::move(called.error()));
  if (lua_type(L, -1) != LUA_TSTRING) return std::optional<std::string>{};
  std::size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  return std::optional<std::string>(std::string(text, length));
}

std::string format_window_title(const lua_support::LuaContext& lua, const TitleSnapshot& s,
                                const dynamic_value::Value& config) {
  if (lua) {
    auto title = call_format_window_title(lua->get(), s, config);
    if (!title) {
      logging::warn(term_window::kTermWindowLogTarget, "format-window-title: {}",
                    title.error().to_string());
    } else if (*title) {
      return std::move(**title);
    }
  }
  return default_window_title(s);
}

}  // namespace gui::lifecycle
