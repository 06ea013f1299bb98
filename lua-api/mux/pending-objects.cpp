// A stand-in for the window object until it has a file of its own: a
// handle with its id getter and tostring only. The file goes when the real
// object defines push_mux_window.

#include "lua-api/mux/id-object.h"
#include "lua-api/mux/object-links.h"

#include <lua.hpp>

namespace lua_api {

namespace {

errors::Result<int> held_id(const MethodCall& call) {
  lua_pushinteger(call.L, static_cast<lua_Integer>(call.id));
  return 1;
}

constexpr IdMethod kWindowMethods[] = {{"window_id", held_id}};
constexpr IdObjectKind kWindowKind{"MuxWindow", "mux_lua::window::MuxWindow", "mux_window_id",
                                   kWindowMethods};

}  // namespace

errors::Result<void> push_mux_window(lua_State* L, mux::WindowId id) {
  return push_id_object(L, kWindowKind, id);
}

}  // namespace lua_api
