// The MuxPane method table: the handle's own methods and the ones that look
// the pane up and ask it one thing.

#include "lua-api/mux/mux-pane.h"

#include <lua.hpp>

#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-access.h"
#include "lua-api/mux/object-links.h"
#include "lua-api/mux/pane-split.h"

namespace lua_api {

namespace {

template <class Push>
errors::Result<int> push_one(Push&& push) {
  auto pushed = push();
  if (!pushed) return std::unexpected(pushed.error());
  return 1;
}

// The pane the call's object names, with the Mux looked up first.
errors::Result<std::shared_ptr<mux::Pane>> resolve(const MethodCall& call) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  return resolve_pane(**mux, call.id);
}

errors::Result<int> pane_id(const MethodCall& call) {
  return push_one([&] { return push_unsigned(call.L, call.id); });
}

errors::Result<int> mux_pane(const MethodCall& call) {
  return push_one([&] { return push_mux_pane(call.L, call.id); });
}

// `window` and `tab` ask where the pane sits without resolving it, so a pane
// that is gone (or in no tab) gives nil.
template <class Push>
errors::Result<int> push_location(const MethodCall& call, Push&& push) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  auto location = (*mux)->resolve_pane_id(call.id);
  mux->reset();
  if (!location) {
    lua_pushnil(call.L);
    return 1;
  }
  return push_one([&] { return push(*location); });
}

errors::Result<int> window(const MethodCall& call) {
  return push_location(call, [&](const mux::PaneLocation& location) {
    return push_mux_window(call.L, location.window_id);
  });
}

errors::Result<int> tab(const MethodCall& call) {
  return push_location(call, [&](const mux::PaneLocation& location) {
    return push_mux_tab(call.L, location.tab_id);
  });
}

errors::Result<int> get_title(const MethodCall& call) {
  auto pane = resolve(call);
  if (!pane) return std::unexpected(pane.error());
  return push_one([&] { return push_text(call.L, (*pane)->get_title()); });
}

constexpr IdMethod kMethods[] = {
    {"pane_id", pane_id},
    {"split", nullptr, mux_pane_split},
    {"window", window},
    {"tab", tab},
    {"mux_pane", mux_pane},
    {"get_title", get_title},
    {"move_to_new_tab", nullptr, mux_pane_move_to_new_tab},
    {"move_to_new_window", nullptr, mux_pane_move_to_new_window},
};

}  // namespace

const IdObjectKind kMuxPaneKind{"MuxPane", "mux_lua::pane::MuxPane", "pane_id", kMethods};

errors::Result<void> push_mux_pane(lua_State* L, mux::PaneId id) {
  return push_id_object(L, kMuxPaneKind, id);
}

errors::Result<mux::PaneId> mux_pane_at(lua_State* L, int position) {
  return id_object_at(L, position, kMuxPaneKind);
}

}  // namespace lua_api
