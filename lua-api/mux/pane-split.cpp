// Splitting a pane and moving it into a new tab or window from Lua.

#include "lua-api/mux/pane-split.h"

#include "lua-api/mux/async-method.h"
#include "lua-api/mux/detailed-error.h"
#include "lua-api/mux/mux-access.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-api/mux/object-links.h"
#include "lua-api/mux/spawn-records.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "mux/pane/unknown-ids.h"

namespace lua_api {
namespace {

constexpr IdMethod kSplit{"split", nullptr};
constexpr IdMethod kMoveToNewTab{"move_to_new_tab", nullptr};
constexpr IdMethod kMoveToNewWindow{"move_to_new_window", nullptr};

// The call on the MuxPane at argument 1, as the method dispatch checks it.
errors::Result<MethodCall> pane_call(lua_State* L, const IdMethod& method) {
  auto id = self_id(L, kMuxPaneKind, method);
  if (!id) return std::unexpected(std::move(id.error()));
  return MethodCall(L, *id, kMuxPaneKind, method);
}

LuaResults tab_and_window(mux::TabId tab, mux::WindowId window) {
  return [tab, window](lua_State* L) -> errors::Result<int> {
    if (auto pushed = push_mux_tab(L, tab); !pushed) return std::unexpected(pushed.error());
    if (auto pushed = push_mux_window(L, window); !pushed) return std::unexpected(pushed.error());
    return 2;
  };
}

AsyncWork split_work(mux::PaneId pane, SplitPane split) {
  auto [command, command_dir] = std::move(split.command).to_command_builder();
  const mux::SplitRequest request = split.split_request();
  auto mux = get_mux();
  if (!mux) co_return std::unexpected(std::move(mux.error()));
  auto made = co_await (*mux)->split_pane(
      pane, request, mux::SplitPaneSource::spawn(std::move(command), std::move(command_dir)),
      split.domain);
  if (!made) co_return std::unexpected(detailed_error(made.error()));
  const mux::PaneId new_pane = made->first->pane_id();
  co_return LuaResults([new_pane](lua_State* L) -> errors::Result<int> {
    if (auto pushed = push_mux_pane(L, new_pane); !pushed) return std::unexpected(pushed.error());
    return 1;
  });
}

AsyncWork move_work(mux::PaneId pane, bool same_window, std::optional<std::string> workspace) {
  auto mux = get_mux();
  if (!mux) co_return std::unexpected(std::move(mux.error()));
  std::optional<mux::WindowId> window;
  if (same_window) {
    auto location = (*mux)->resolve_pane_id(pane);
    if (!location) co_return mux::no_such_pane(pane);
    window = location->window_id;
  }
  auto moved = co_await (*mux)->move_pane_to_new_tab(pane, window, std::move(workspace));
  if (!moved) co_return std::unexpected(detailed_error(moved.error()));
  co_return tab_and_window(moved->first->tab_id(), moved->second);
}

errors::Result<AsyncWork> split_body(lua_State* L) {
  auto call = pane_call(L, kSplit);
  if (!call) return std::unexpected(call.error());
  SplitPane split = SplitPane::without_argument();
  if (!lua_isnoneornil(L, 2)) {
    auto given = lua_support::from_lua_via_dynamic<SplitPane>(L, 2, kSplitPaneType);
    if (!given) return std::unexpected(call->argument_error(2, given.error()));
    split = std::move(*given);
  }
  return split_work(call->id, std::move(split));
}

errors::Result<AsyncWork> move_to_new_tab_body(lua_State* L) {
  auto call = pane_call(L, kMoveToNewTab);
  if (!call) return std::unexpected(call.error());
  return move_work(call->id, true, std::nullopt);
}

errors::Result<AsyncWork> move_to_new_window_body(lua_State* L) {
  auto call = pane_call(L, kMoveToNewWindow);
  if (!call) return std::unexpected(call.error());
  std::optional<std::string> workspace;
  if (!lua_isnoneornil(L, 2)) {
    auto text = call->text(2);
    if (!text) return std::unexpected(text.error());
    workspace = std::move(*text);
  }
  return move_work(call->id, false, std::move(workspace));
}

}  // namespace

int mux_pane_split(lua_State* L) { return async_function<split_body>(L); }
int mux_pane_move_to_new_tab(lua_State* L) { return async_function<move_to_new_tab_body>(L); }
int mux_pane_move_to_new_window(lua_State* L) {
  return async_function<move_to_new_window_body>(L);
}

}  // namespace lua_api
