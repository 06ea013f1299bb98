// The MuxWindow method table.

#include "lua-api/mux/mux-window.h"

#include <lua.hpp>

#include "lua-api/mux/async-method.h"
#include "lua-api/mux/detailed-error.h"
#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-access.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-api/mux/mux-tab.h"
#include "lua-api/mux/spawn-records.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"

namespace lua_api {
namespace {

// Gives Lua scripts the methods of a window handle, finding the window again by id whenever a call
// needs it. Methods that read run their body inside `with_window` and those that change something
// inside `with_window_mut`; both keep the window handle just until the body has returned.
// `gui_window` and `spawn_tab` can suspend the calling script, so they are raw Lua functions that
// read their own id from the stack. `spawn_tab` works in two stages: a body checks the arguments
// and notes the current pane, then a coroutine spawns the tab and returns a closure that pushes
// the results.
template <class Body>
errors::Result<int> with_window(const MethodCall& call, Body body) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  auto window = resolve_window(**mux, call.id);
  if (!window) return std::unexpected(window.error());
  return body(**window);
}

// Same steps as `with_window`, but the body gets a window it may change. The reference is good
// only during the body, which must not store it.
template <class Body>
errors::Result<int> with_window_mut(const MethodCall& call, Body body) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  auto window = resolve_window_mut(**mux, call.id);
  if (!window) return std::unexpected(window.error());
  return body(**window);
}

errors::Result<int> window_id(const MethodCall& call) {
  return pushed_one(push_unsigned(call.L, call.id));
}

errors::Result<int> get_workspace(const MethodCall& call) {
  return with_window(call, [&](const mux::Window& w) {
    return pushed_one(push_text(call.L, w.workspace()));
  });
}

errors::Result<int> set_workspace(const MethodCall& call) {
  // Read before the window is resolved, so a bad argument fails without taking the window for
  // change.
  auto name = call.text(2);
  if (!name) return std::unexpected(name.error());
  return with_window_mut(call, [&](mux::Window& w) -> errors::Result<int> {
    w.set_workspace(*name);
    return 0;
  });
}

errors::Result<int> get_title(const MethodCall& call) {
  return with_window(call, [&](const mux::Window& w) {
    return pushed_one(push_text(call.L, w.title()));
  });
}

errors::Result<int> set_title(const MethodCall& call) {
  auto title = call.text(2);
  if (!title) return std::unexpected(title.error());
  return with_window_mut(call, [&](mux::Window& w) -> errors::Result<int> {
    w.set_title(*title);
    return 0;
  });
}

// Copies the ids in the window's tab order, so a position in the result is also the tab's index in
// the window. `tabs_with_info` relies on that.
std::vector<mux::TabId> tab_ids(const mux::Window& w) {
  std::vector<mux::TabId> ids;
  for (const auto& tab : w.tabs()) ids.push_back(tab->tab_id());
  return ids;
}

errors::Result<int> tabs(const MethodCall& call) {
  return with_window(call, [&](const mux::Window& w) {
    return pushed_one(push_list(call.L, tab_ids(w), push_mux_tab));
  });
}

errors::Result<int> tabs_with_info(const MethodCall& call) {
  return with_window(call, [&](const mux::Window& w) {
    const std::vector<mux::TabId> ids = tab_ids(w);
    std::vector<std::size_t> indexes;
    // The list is built over positions because each entry needs both its index and the id stored
    // at that index.
    for (std::size_t i = 0; i < ids.size(); ++i) indexes.push_back(i);
    const std::size_t active = w.get_active_idx();
    return pushed_one(push_list(call.L, indexes, [&](lua_State* L, std::size_t i) {
      // Indexes count from zero: with three tabs and active index 1, the entries carry 0, 1 and 2,
      // and only the second is marked active.
      const TabWithInfo entry{i, i == active};
      if (auto pushed = lua_support::dynamic_to_lua_value(L, entry.to_dynamic()); !pushed) {
        return pushed;
      }
      if (auto tab = push_mux_tab(L, ids[i]); !tab) {
        // Drops the table already pushed for this entry before the failure is passed on.
        lua_pop(L, 1);
        return tab;
      }
      lua_setfield(L, -2, "tab");
      // The type is spelled out because the lambda's return type is deduced, and every return in
      // it must agree.
      return errors::Result<void>{};
    }));
  });
}

errors::Result<int> active_tab(const MethodCall& call) {
  return with_window(call, [&](const mux::Window& w) -> errors::Result<int> {
    auto tab = w.get_active();
    if (!tab) {
      lua_pushnil(call.L);
      return 1;
    }
    return pushed_one(push_mux_tab(call.L, tab->tab_id()));
  });
}

// A window with no active tab and a tab with no active pane both give nil.
errors::Result<int> active_pane(const MethodCall& call) {
  return with_window(call, [&](const mux::Window& w) -> errors::Result<int> {
    auto tab = w.get_active();
    auto pane = tab ? tab->get_active_pane() : nullptr;
    if (!pane) {
      lua_pushnil(call.L);
      return 1;
    }
    return pushed_one(push_mux_pane(call.L, pane->pane_id()));
  });
}

// gui_window: corvane.gui.gui_window_for_mux_window(id), called so that it
// may suspend the caller; its first result is ours.
int gui_window_done(lua_State*, int, lua_KContext) { return 1; }

// Leaves the GUI's function and its argument on the stack.
errors::Result<int> prepare_gui_window(lua_State* L) {
  // Only identifies the method to `self_id`; a raw Lua function receives no ready MethodCall.
  constexpr IdMethod kMethod{"gui_window", nullptr};
  auto id = self_id(L, kMuxWindowKind, kMethod);
  if (!id) return std::unexpected(std::move(id.error()));
  // Room for the four values pushed below: the module, its `gui` table, the function and the
  // window id.
  if (auto room = lua_support::ensure_stack(L, 4); !room) return std::unexpected(room.error());
  if (auto module = lua_support::get_or_create_module(L, "corvane"); !module) {
    return std::unexpected(std::move(module.error()));
  }
  // Where `gui` is absent or not a table, the script gets a conversion error here instead of a
  // failed index in the next step.
  if (lua_getfield(L, -1, "gui") != LUA_TTABLE) {
    return std::unexpected(
        lua_support::conversion_error(lua_support::kind_name(L, -1), "table"));
  }
  if (lua_getfield(L, -1, "gui_window_for_mux_window") != LUA_TFUNCTION) {
    return std::unexpected(
        lua_support::conversion_error(lua_support::kind_name(L, -1), "function"));
  }
  lua_pushinteger(L, static_cast<lua_Integer>(*id));
  return 0;
}

// No C++ frame may lie under the call: the GUI's function suspends.
int gui_window(lua_State* L) {
  int unused = 0;
  // The C++ result objects are destroyed when this condition ends, so neither the jump made by
  // `lua_error` nor a later suspension skips a destructor.
  if (lua_support::detail::run_body(L, prepare_gui_window(L), unused)) return lua_error(L);
  // One argument, one result. If the callee yields, Lua enters `gui_window_done` on resumption and
  // never returns here; otherwise the next line calls it directly.
  lua_callk(L, 1, 1, 0, gui_window_done);
  return gui_window_done(L, LUA_OK, 0);
}

// The parameters are taken by value because the coroutine can outlive the body that started it,
// and references into that body would dangle.
AsyncWork spawn_tab_work(mux::WindowId window, std::optional<mux::PaneId> current, SpawnTab spawn) {
  auto [command, command_dir] = std::move(spawn.command).to_command_builder();
  auto mux = get_mux();
  if (!mux) co_return std::unexpected(std::move(mux.error()));
  auto made = co_await (*mux)->spawn_tab_or_window(window, spawn.domain, std::move(command),
                                                   std::move(command_dir), mux::TerminalSize{},
                                                   current, "", std::nullopt);
  if (!made) co_return std::unexpected(detailed_error(made.error()));
  // Only ids go into the closure, so the pending results do not keep the new tab or pane alive.
  const mux::TabId tab = made->tab->tab_id();
  const mux::PaneId pane = made->pane->pane_id();
  const mux::WindowId in = made->window_id;
  // The script receives three values in this order: tab, pane, window.
  co_return LuaResults([tab, pane, in](lua_State* L) -> errors::Result<int> {
    if (auto pushed = push_mux_tab(L, tab); !pushed) return std::unexpected(pushed.error());
    if (auto pushed = push_mux_pane(L, pane); !pushed) return std::unexpected(pushed.error());
    if (auto pushed = push_mux_window(L, in); !pushed) return std::unexpected(pushed.error());
    return 3;
  });
}

errors::Result<AsyncWork> spawn_tab_body(lua_State* L) {
  constexpr IdMethod kMethod{"spawn_tab", nullptr};
  auto id = self_id(L, kMuxWindowKind, kMethod);
  if (!id) return std::unexpected(id.error());
  // Built by hand so that a bad argument is reported in the same way as in the ordinary methods.
  const MethodCall call(L, *id, kMuxWindowKind, kMethod);
  auto spawn = lua_support::from_lua_via_dynamic<SpawnTab>(L, 2, kSpawnTabType);
  if (!spawn) return std::unexpected(call.argument_error(2, spawn.error()));
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  std::optional<mux::PaneId> current;
  {
    // This block ends the hold on the window before the spawn work is created. Without an active
    // pane, `current` stays empty and the spawn still goes ahead.
    auto window = resolve_window(**mux, *id);
    if (!window) return std::unexpected(window.error());
    auto tab = (*window)->get_active();
    auto pane = tab ? tab->get_active_pane() : nullptr;
    if (pane) current = pane->pane_id();
  }
  return spawn_tab_work(*id, current, std::move(*spawn));
}

int spawn_tab(lua_State* L) { return async_function<spawn_tab_body>(L); }

// Methods that may suspend leave the second field null and put a raw Lua function in the third.
constexpr IdMethod kWindowMethods[] = {
    {"window_id", window_id},           {"gui_window", nullptr, gui_window},
    {"get_workspace", get_workspace},   {"set_workspace", set_workspace},
    {"spawn_tab", nullptr, spawn_tab},  {"get_title", get_title},
    {"set_title", set_title},           {"tabs", tabs},
    {"tabs_with_info", tabs_with_info}, {"active_tab", active_tab},
    {"active_pane", active_pane},
};

}  // namespace

const IdObjectKind kMuxWindowKind{"MuxWindow", "mux_lua::window::MuxWindow", "mux_window_id",
                                  kWindowMethods};

errors::Result<void> push_mux_window(lua_State* L, mux::WindowId id) {
  return push_id_object(L, kMuxWindowKind, id);
}

// Checks against the same kind object that `push_mux_window` uses, so handles made there are the
// ones accepted here.
errors::Result<mux::WindowId> mux_window_at(lua_State* L, int position) {
  return id_object_at(L, position, kMuxWindowKind);
}

}  // namespace lua_api
