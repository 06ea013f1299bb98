// A tab record as Lua reads it: stored fields as copies, `panes` and
// `window_title` looked up in the multiplexer at each read.

#include <lua.hpp>

#include <new>

#include "gui/lifecycle/window-title.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/window/window.h"

namespace gui::lifecycle {
namespace {

// A wrong argument 1 raises a Lua error here and does not return. The reference points into the
// userdata's own memory, so it holds only while Lua keeps that value alive.
const TabInformation& tab_at(lua_State* L) {
  return *static_cast<TabInformation*>(luaL_checkudata(L, 1, kTabInformationTypeName));
}

void push_tab_number(lua_State* L, std::uint64_t v) {
  lua_pushinteger(L, static_cast<lua_Integer>(v));
}

// Every pane of the tab as the multiplexer lays it out (zoom honoured);
// empty once the tab is gone.
int push_panes(lua_State* L, const TabInformation& tab) {
  std::vector<PaneInformation> panes;
  if (auto mux = mux::Mux::try_get()) {
    if (auto found = mux->get_tab(tab.tab_id)) panes = pane_information(found->iter_panes());
  }
  lua_createtable(L, static_cast<int>(panes.size()), 0);
  for (std::size_t i = 0; i < panes.size(); ++i) {
    if (!push_pane_information(L, panes[i])) return luaL_error(L, "the Lua stack is full");
    // Lua sequences start at 1, so panes[0] goes to index 1; the call pops the record and leaves
    // the table on top for the next round.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

// Unlike `panes`, which turns empty, this raises a Lua error once the window is gone, so a handler
// that kept the record needs pcall around the read.
int push_window_title(lua_State* L, const TabInformation& tab) {
  std::optional<std::string> title;
  if (auto mux = mux::Mux::try_get()) {
    if (auto window = mux->get_window(tab.window_id)) title = (*window)->title();
  }
  if (!title) {
    {
      // Gone before lua_error, which leaves the function without unwinding.
      const std::string text = mux::no_such_window(tab.window_id).error().to_string();
      lua_pushlstring(L, text.data(), text.size());
    }
    return lua_error(L);
  }
  lua_pushlstring(L, title->data(), title->size());
  return 1;
}

int tab_index_method(lua_State* L) {
  const TabInformation& tab = tab_at(L);
  // The view borrows Lua's string at index 2, which stays on the stack throughout. A numeric key
  // is converted to text there, so tab[1] looks up "1" and ends in nil.
  const std::string_view key = luaL_checkstring(L, 2);
  if (key == "tab_id") {
    push_tab_number(L, tab.tab_id);
  } else if (key == "tab_index") {
    push_tab_number(L, tab.tab_index);
  } else if (key == "is_active") {
    lua_pushboolean(L, tab.is_active);
  } else if (key == "is_last_active") {
    lua_pushboolean(L, tab.is_last_active);
  } else if (key == "active_pane") {
    if (!tab.active_pane) {
      lua_pushnil(L);
    } else if (!push_pane_information(L, *tab.active_pane)) {
      return luaL_error(L, "the Lua stack is full");
    }
  } else if (key == "panes") {
    return push_panes(L, tab);
  } else if (key == "window_id") {
    push_tab_number(L, tab.window_id);
  } else if (key == "tab_title") {
    lua_pushlstring(L, tab.tab_title.data(), tab.tab_title.size());
  } else if (key == "window_title") {
    return push_window_title(L, tab);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int tab_collect(lua_State* L) {
  // Only the destructor runs, since Lua frees the block itself.
  static_cast<TabInformation*>(luaL_checkudata(L, 1, kTabInformationTypeName))->~TabInformation();
  return 0;
}

}  // namespace

errors::Result<void> push_tab_information(lua_State* L, const TabInformation& tab) {
  // Checked before anything is pushed, so a failure leaves the stack as it was.
  if (!lua_checkstack(L, 4)) return errors::fail("push_tab_information: the Lua stack is full");
  void* memory = lua_newuserdatauv(L, sizeof(TabInformation), 0);
  new (memory) TabInformation(tab);
  // True only for the first record in a Lua state; later calls push the table already registered.
  if (luaL_newmetatable(L, kTabInformationTypeName)) {
    lua_pushliteral(L, "TabInformation");
    lua_setfield(L, -2, "__name");
    lua_pushcfunction(L, tab_index_method);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, tab_collect);
    lua_setfield(L, -2, "__gc");
  }
  // Must follow the setting of __gc, because Lua marks an object for finalization only if that
  // field exists when the metatable is attached. The userdata stays on the stack as the result.
  lua_setmetatable(L, -2);
  return {};
}

}  // namespace gui::lifecycle
