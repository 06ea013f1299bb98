// Stand-ins for the tab and window objects until they have files of their
// own: handles with their id getter and tostring only. The file goes when
// the real objects define push_mux_tab and push_mux_window.

#include "lua-api/mux/id-object.h"
#include "lua-api/mux/object-links.h"

#include <lua.hpp>

namespace lua_api {

namespace {

errors::Result<int> held_id(const MethodCall& call) {
  lua_pushinteger(call.L, static_cast<lua_Integer>(call.id));
  return 1;
}

constexpr IdMethod kTabMethods[] = {{"tab_id", held_id}};
constexpr IdMethod kWindowMethods[] = {{"window_id", held_id}};
constexpr IdObjectKind kTabKind{"MuxTab", "mux_lua::tab::MuxTab", "tab_id", kTabMethods};
constexpr IdObjectKind kWindowKind{"MuxWindow", "mux_lua::window::MuxWindow", "mux_window_id",
                                   kWindowMethods};

}  // namespace

errors::Result<void> push_mux_tab(lua_State* L, mux::TabId id) {
  return push_id_object(L, kTabKind, id);
}

errors::Result<void> push_mux_window(lua_State* L, mux::WindowId id) {
  return push_id_object(L, kWindowKind, id);
}

}  // namespace lua_api
