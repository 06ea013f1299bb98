// The MuxPane object: its method table, the methods of the handle itself
// (id, copy, where the pane sits) and `activate`.

#include "lua-api/mux/mux-pane.h"

#include <lua.hpp>

#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-access.h"
#include "lua-api/mux/object-links.h"
#include "lua-api/mux/pane-methods.h"
#include "lua-api/mux/pane-split.h"
#include "mux/pane/unknown-ids.h"

namespace lua_api {

namespace {

using pane_methods::one_result;

errors::Result<int> pane_id(const MethodCall& call) {
  return one_result(push_unsigned(call.L, call.id));
}

errors::Result<int> mux_pane(const MethodCall& call) {
  return one_result(push_mux_pane(call.L, call.id));
}

// `window` and `tab` ask where the pane sits without resolving it, so a pane
// that is gone (or in no tab) gives nil.
template <class Push>
errors::Result<int> push_location(const MethodCall& call, Push&& push) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  const std::optional<mux::PaneLocation> location = (*mux)->resolve_pane_id(call.id);
  if (!location) {
    lua_pushnil(call.L);
    return 1;
  }
  return one_result(push(*location));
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

// Makes the pane's tab the active one of its window, then the pane the
// active one of its tab. A failure after the first step keeps that step.
errors::Result<int> activate(const MethodCall& call) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  auto pane = resolve_pane(**mux, call.id);
  if (!pane) return std::unexpected(pane.error());
  const std::optional<mux::PaneLocation> location = (*mux)->resolve_pane_id(call.id);
  if (!location) return mux::no_such_pane(call.id);
  {
    auto window = (*mux)->get_window_mut(location->window_id);
    if (!window) return mux::no_such_window(location->window_id);
    const std::optional<std::size_t> index = (*window)->idx_by_id(location->tab_id);
    if (!index) {
      return errors::failf("tab {} isn't really in window {}!?", location->tab_id,
                           location->window_id);
    }
    (*window)->save_and_then_set_active(*index);
  }
  auto tab = (*mux)->get_tab(location->tab_id);
  if (!tab) return mux::no_such_tab(location->tab_id);
  tab->set_active_pane(*pane);
  return 0;
}

// In registration order; `split` goes after `pane_id`, `move_to_new_tab` and
// `move_to_new_window` before `activate`.
constexpr IdMethod kPaneMethods[] = {
    {"pane_id", pane_id},
    {"split", nullptr, mux_pane_split},
    {"send_paste", pane_methods::send_paste},
    {"paste", pane_methods::send_paste},
    {"send_text", pane_methods::send_text},
    {"window", window},
    {"tab", tab},
    {"mux_pane", mux_pane},
    {"get_title", pane_methods::get_title},
    {"get_progress", pane_methods::get_progress},
    {"get_current_working_dir", pane_methods::get_current_working_dir},
    {"get_metadata", pane_methods::get_metadata},
    {"get_foreground_process_name", pane_methods::get_foreground_process_name},
    {"get_foreground_process_info", pane_methods::get_foreground_process_info},
    {"get_cursor_position", pane_methods::get_cursor_position},
    {"get_dimensions", pane_methods::get_dimensions},
    {"get_user_vars", pane_methods::get_user_vars},
    {"has_unseen_output", pane_methods::has_unseen_output},
    {"is_alt_screen_active", pane_methods::is_alt_screen_active},
    {"get_lines_as_text", pane_methods::get_lines_as_text},
    {"get_lines_as_escapes", pane_methods::get_lines_as_escapes},
    {"get_logical_lines_as_text", pane_methods::get_logical_lines_as_text},
    {"get_domain_name", pane_methods::get_domain_name},
    {"inject_output", pane_methods::inject_output},
    {"get_semantic_zones", pane_methods::get_semantic_zones},
    {"get_semantic_zone_at", pane_methods::get_semantic_zone_at},
    {"get_text_from_semantic_zone", pane_methods::get_text_from_semantic_zone},
    {"get_text_from_region", pane_methods::get_text_from_region},
    {"move_to_new_tab", nullptr, mux_pane_move_to_new_tab},
    {"move_to_new_window", nullptr, mux_pane_move_to_new_window},
    {"activate", activate},
    {"get_tty_name", pane_methods::get_tty_name},
};

}  // namespace

const IdObjectKind kMuxPaneKind{"MuxPane", "mux_lua::pane::MuxPane", "pane_id", kPaneMethods};

errors::Result<void> push_mux_pane(lua_State* L, mux::PaneId id) {
  return push_id_object(L, kMuxPaneKind, id);
}

errors::Result<mux::PaneId> mux_pane_at(lua_State* L, int position) {
  return id_object_at(L, position, kMuxPaneKind);
}

}  // namespace lua_api
