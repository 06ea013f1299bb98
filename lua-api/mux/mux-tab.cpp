// The MuxTab method table: the tab's title, panes with their places, the
// neighbour in a direction, zoom, rotation, size, and activation in its
// window.

#include "lua-api/mux/mux-tab.h"

#include <lua.hpp>

#include "config/actions/split-pane.h"
#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-access.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-api/mux/spawn-records.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "mux/pane/unknown-ids.h"
#include "term/terminal/dynamic-forms.h"

namespace lua_api {
namespace {

// Gives Lua scripts the methods of a tab handle that holds only the tab's id. A call arrives as a
// MethodCall, and most bodies turn its id into a shared tab through `resolve`, ask the tab for one
// thing, push the answer and return the number of Lua results. A failed step goes back to the
// caller as an unexpected error and ends the method there. The kind object near the end ties the
// method table to the functions that push a handle and read one back.
constexpr std::string_view kPaneDirectionType = "config::keyassignment::PaneDirection";

// The tab the call's object names, with the Mux looked up first.
errors::Result<std::shared_ptr<mux::Tab>> resolve(const MethodCall& call) {
  // The Mux is checked first, so its absence is not reported as a missing tab. The shared pointer
  // returned keeps the tab alive for the caller after the Mux reference is dropped here.
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  return resolve_tab(**mux, call.id);
}

// A null pane becomes nil, so callers can pass on a lookup that found nothing. Success leaves
// exactly one value on the stack, the one that `pushed_one` reports.
errors::Result<void> push_pane_or_nil(lua_State* L, const std::shared_ptr<mux::Pane>& pane) {
  if (pane) return push_mux_pane(L, pane->pane_id());
  if (auto room = lua_support::ensure_stack(L, 1); !room) return room;
  lua_pushnil(L);
  return {};
}

errors::Result<int> tab_id(const MethodCall& call) {
  return pushed_one(push_unsigned(call.L, call.id));
}

// Not resolved: a tab the Mux does not know is in no window.
errors::Result<int> window(const MethodCall& call) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  // Searches the windows in turn for a tab with this id. With windows 1 and 4 and the tab in 4,
  // window 1 leaves `found` empty and window 4 sets it, which ends the search.
  std::optional<mux::WindowId> found;
  for (mux::WindowId id : (*mux)->iter_windows()) {
    auto window = (*mux)->get_window(id);
    // A listed id that gives no window is skipped, not treated as a failure.
    if (!window) continue;
    for (const auto& tab : (*window)->tabs()) {
      if (tab->tab_id() == call.id) found = id;
    }
    if (found) break;
  }
  // Only the plain window id is needed from here, so the Mux reference is given up before any Lua
  // value is made.
  mux->reset();
  if (!found) {
    lua_pushnil(call.L);
    return 1;
  }
  return pushed_one(push_mux_window(call.L, *found));
}

errors::Result<int> get_title(const MethodCall& call) {
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  return pushed_one(push_text(call.L, (*tab)->get_title()));
}

errors::Result<int> set_title(const MethodCall& call) {
  // Read before the tab is looked up, so a bad title is reported even when the tab is gone.
  auto title = call.text(2);
  if (!title) return std::unexpected(title.error());
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  (*tab)->set_title(*title);
  return 0;
}

errors::Result<int> active_pane(const MethodCall& call) {
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  return pushed_one(push_pane_or_nil(call.L, (*tab)->get_active_pane()));
}

errors::Result<int> panes(const MethodCall& call) {
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  auto placed = (*tab)->iter_panes_ignoring_zoom();
  // `placed` shares ownership of the panes, so their ids can still be read once the tab is
  // released.
  tab->reset();
  return pushed_one(push_list(call.L, placed, [](lua_State* L, const mux::PositionedPane& p) {
    return push_mux_pane(L, p.pane->pane_id());
  }));
}

errors::Result<int> get_pane_direction(const MethodCall& call) {
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  // The tab answers with a position, not a pane, so this list is needed to turn the position into
  // one.
  auto placed = (*tab)->iter_panes_ignoring_zoom();
  auto direction =
      lua_support::from_lua_via_dynamic<config::PaneDirection>(call.L, 2, kPaneDirectionType);
  if (!direction) return std::unexpected(direction.error());
  // The two enumerations list the directions in the same order.
  auto index = (*tab)->get_pane_direction(static_cast<mux::PaneDirection>(*direction), true);
  tab->reset();
  std::shared_ptr<mux::Pane> neighbour;
  // With three panes placed, index 2 picks the last one; no index, or one of 3 or more, leaves
  // `neighbour` null and the script gets nil.
  if (index && *index < placed.size()) neighbour = placed[*index].pane;
  return pushed_one(push_pane_or_nil(call.L, neighbour));
}

errors::Result<int> set_zoomed(const MethodCall& call) {
  // Lua truth: nil, false or nothing unzoom, every other value zooms.
  const bool zoomed = lua_toboolean(call.L, 2) != 0;
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  // The script receives what the tab's own `set_zoomed` returned, not the value it asked for.
  lua_pushboolean(call.L, (*tab)->set_zoomed(zoomed));
  return 1;
}

errors::Result<void> push_pane_entry(lua_State* L, const mux::PositionedPane& p) {
  // Values are matched to the record's fields by position, so this order must follow the
  // declaration of PaneWithInfo.
  PaneWithInfo entry{p.index, p.is_active,   p.is_zoomed, p.left,        p.top,
                     p.width, p.pixel_width, p.height,    p.pixel_height};
  if (auto pushed = lua_support::dynamic_to_lua_value(L, entry.to_dynamic()); !pushed) {
    return pushed;
  }
  if (auto pane = push_mux_pane(L, p.pane->pane_id()); !pane) {
    // Takes the half-built table off again, so a failed entry does not leave it on the stack.
    lua_pop(L, 1);
    return pane;
  }
  // The handle is on top and the table just below it; setting the field pops the handle and leaves
  // the finished table on top.
  lua_setfield(L, -2, "pane");
  return {};
}

errors::Result<int> panes_with_info(const MethodCall& call) {
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  auto placed = (*tab)->iter_panes_ignoring_zoom();
  tab->reset();
  return pushed_one(push_list(call.L, placed, push_pane_entry));
}

errors::Result<int> rotate_counter_clockwise(const MethodCall& call) {
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  (*tab)->rotate_counter_clockwise();
  return 0;
}

errors::Result<int> rotate_clockwise(const MethodCall& call) {
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  (*tab)->rotate_clockwise();
  return 0;
}

errors::Result<int> get_size(const MethodCall& call) {
  auto tab = resolve(call);
  if (!tab) return std::unexpected(tab.error());
  auto value = dynamic_value::ToDynamic<term::TerminalSize>::to_dynamic((*tab)->get_size());
  return pushed_one(lua_support::dynamic_to_lua_value(call.L, value));
}

errors::Result<int> activate(const MethodCall& call) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  auto tab = resolve_tab(**mux, call.id);
  if (!tab) return std::unexpected(tab.error());
  // The tab's window is found through its active pane, without the scan that `window` makes, so a
  // tab with no active pane cannot be activated.
  auto pane = (*tab)->get_active_pane();
  if (!pane) return errors::failf("tab {} has no active pane!?", call.id);
  auto location = (*mux)->resolve_pane_id(pane->pane_id());
  if (!location) return mux::no_such_pane(pane->pane_id());
  auto window = (*mux)->get_window_mut(location->window_id);
  if (!window) return mux::no_such_window(location->window_id);
  // The window activates tabs by position, not by id: with tabs 7, 9 and 12 in that order, id 9
  // gives index 1. The same window handle serves the lookup and the change.
  auto index = (*window)->idx_by_id(call.id);
  if (!index) {
    return errors::failf("tab {} isn't really in window {}!?", call.id, location->window_id);
  }
  (*window)->save_and_then_set_active(*index);
  return 0;
}

constexpr IdMethod kTabMethods[] = {
    {"tab_id", tab_id},
    {"window", window},
    {"get_title", get_title},
    {"set_title", set_title},
    {"active_pane", active_pane},
    {"panes", panes},
    {"get_pane_direction", get_pane_direction},
    {"set_zoomed", set_zoomed},
    {"panes_with_info", panes_with_info},
    {"rotate_counter_clockwise", rotate_counter_clockwise},
    {"rotate_clockwise", rotate_clockwise},
    {"get_size", get_size},
    {"activate", activate},
};

}  // namespace

// The `extern` declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source.
const IdObjectKind kMuxTabKind{"MuxTab", "mux_lua::tab::MuxTab", "tab_id", kTabMethods};

errors::Result<void> push_mux_tab(lua_State* L, mux::TabId id) {
  return push_id_object(L, kMuxTabKind, id);
}

errors::Result<mux::TabId> mux_tab_at(lua_State* L, int position) {
  return id_object_at(L, position, kMuxTabKind);
}

}  // namespace lua_api
