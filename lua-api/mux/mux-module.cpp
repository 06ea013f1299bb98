// The functions of corvane.mux, in the order the module stores them.

#include "lua-api/mux/mux-module.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

#include "config/state/config-state.h"
#include "lua-api/mux/async-method.h"
#include "lua-api/mux/detailed-error.h"
#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-access.h"
#include "lua-api/mux/mux-domain.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-api/mux/mux-tab.h"
#include "lua-api/mux/mux-window.h"
#include "lua-api/mux/spawn-records.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "lua-support/lua-integer.h"
#include "lua-support/module-registry.h"
#include "utf8/validate.h"

namespace lua_api {
namespace {

constexpr std::string_view kGetDomainError = "invalid domain identifier passed to mux.get_domain";

// What a window without a screen yet is drawn at when the configuration
// names no dpi: the window layer's own default.
constexpr double kUnconfiguredDpi = 96.0;

// The size of a window spawn_window makes: `width` and `height` when both
// are given, else the configured initial size; never fewer than one row
// and one column, and at the configured dpi, as a window would show it.
mux::TerminalSize spawn_window_size(const SpawnWindow& spawn, const config::Config& config) {
  mux::TerminalSize size;
  if (spawn.width && spawn.height) {
    size = mux::TerminalSize{*spawn.height, *spawn.width, 0, 0, 0};
  } else {
    const std::size_t rows = config.initial_rows;
    const std::size_t cols = config.initial_cols;
    size = mux::TerminalSize{rows, cols, 8 * cols, 16 * rows, 0};
  }
  size.rows = std::max<std::size_t>(size.rows, 1);
  size.cols = std::max<std::size_t>(size.cols, 1);
  const double dpi = config.dpi.value_or(kUnconfiguredDpi);
  size.dpi = static_cast<std::uint32_t>(std::clamp(std::isnan(dpi) ? 0.0 : dpi, 0.0, 4294967295.0));
  return size;
}

errors::Result<std::uint64_t> id_argument(lua_State* L, int position) {
  auto id = lua_support::integer_at<std::uint64_t>(L, position, "u64");
  if (!id) return std::unexpected(lua_support::bad_argument(position, id.error()));
  return *id;
}

errors::Result<int> get_active_workspace(lua_State* L) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  return pushed_one(push_text(L, (*mux)->active_workspace()));
}

errors::Result<int> get_workspace_names(lua_State* L) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  return pushed_one(push_list(L, (*mux)->iter_workspaces(), push_text));
}

errors::Result<int> set_active_workspace(lua_State* L) {
  auto name = lua_support::arg_utf8_text(L, 1);
  if (!name) return std::unexpected(name.error());
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  for (const std::string& existing : (*mux)->iter_workspaces()) {
    if (existing == *name) {
      (*mux)->set_active_workspace(*name);
      return 0;
    }
  }
  return errors::failf("{} is not an existing workspace", *name);
}

errors::Result<int> rename_workspace(lua_State* L) {
  auto old_name = lua_support::arg_utf8_text(L, 1);
  if (!old_name) return std::unexpected(old_name.error());
  auto new_name = lua_support::arg_utf8_text(L, 2);
  if (!new_name) return std::unexpected(new_name.error());
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  (*mux)->rename_workspace(*old_name, *new_name);
  return 0;
}

errors::Result<int> get_window(lua_State* L) {
  auto id = id_argument(L, 1);
  if (!id) return std::unexpected(id.error());
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  if (auto window = resolve_window(**mux, *id); !window) return std::unexpected(window.error());
  return pushed_one(push_mux_window(L, *id));
}

errors::Result<int> get_pane(lua_State* L) {
  auto id = id_argument(L, 1);
  if (!id) return std::unexpected(id.error());
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  if (auto pane = resolve_pane(**mux, *id); !pane) return std::unexpected(pane.error());
  return pushed_one(push_mux_pane(L, *id));
}

errors::Result<int> get_tab(lua_State* L) {
  auto id = id_argument(L, 1);
  if (!id) return std::unexpected(id.error());
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  if (auto tab = resolve_tab(**mux, *id); !tab) return std::unexpected(tab.error());
  return pushed_one(push_mux_tab(L, *id));
}

AsyncWork spawn_window_work(SpawnWindow spawn) {
  auto mux = get_mux();
  if (!mux) co_return std::unexpected(std::move(mux.error()));
  const mux::TerminalSize size = spawn_window_size(spawn, *config::state::current_config().config);
  auto [command, command_dir] = std::move(spawn.command).to_command_builder();
  std::string workspace = spawn.workspace ? *spawn.workspace : (*mux)->active_workspace();
  auto made = co_await (*mux)->spawn_tab_or_window(std::nullopt, spawn.domain, std::move(command),
                                                   std::move(command_dir), size, std::nullopt,
                                                   std::move(workspace), spawn.position);
  if (!made) co_return std::unexpected(detailed_error(made.error()));
  const mux::TabId tab = made->tab->tab_id();
  const mux::PaneId pane = made->pane->pane_id();
  const mux::WindowId window = made->window_id;
  co_return LuaResults([tab, pane, window](lua_State* L) -> errors::Result<int> {
    if (auto pushed = push_mux_tab(L, tab); !pushed) return std::unexpected(pushed.error());
    if (auto pushed = push_mux_pane(L, pane); !pushed) return std::unexpected(pushed.error());
    if (auto pushed = push_mux_window(L, window); !pushed) return std::unexpected(pushed.error());
    return 3;
  });
}

errors::Result<AsyncWork> spawn_window_body(lua_State* L) {
  auto spawn = lua_support::from_lua_via_dynamic<SpawnWindow>(L, 1, kSpawnWindowType);
  if (!spawn) return std::unexpected(lua_support::bad_argument(1, spawn.error()));
  return spawn_window_work(std::move(*spawn));
}

errors::Result<int> all_windows(lua_State* L) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  return pushed_one(push_list(L, (*mux)->iter_windows(), push_mux_window));
}

errors::Result<int> push_domain_or_nil(lua_State* L, const std::shared_ptr<mux::Domain>& domain) {
  if (!domain) {
    lua_pushnil(L);
    return 1;
  }
  return pushed_one(push_mux_domain(L, domain->domain_id()));
}

errors::Result<int> get_domain(lua_State* L) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  switch (lua_type(L, 1)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return push_domain_or_nil(L, (*mux)->default_domain());
    case LUA_TNUMBER: {
      if (!lua_isinteger(L, 1)) return errors::fail(std::string(kGetDomainError));
      const lua_Integer id = lua_tointeger(L, 1);
      if (id < 0) {
        return errors::failf("{}: number too small to fit in target type", kGetDomainError);
      }
      return push_domain_or_nil(L, (*mux)->get_domain(static_cast<mux::DomainId>(id)));
    }
    case LUA_TSTRING: {
      std::size_t len = 0;
      const char* bytes = lua_tolstring(L, 1, &len);
      std::string name(bytes, len);
      if (auto bad = utf8::check(name)) return errors::failf("{}: {}", kGetDomainError, bad->to_string());
      return push_domain_or_nil(L, (*mux)->get_domain_by_name(name));
    }
    default:
      return errors::fail(std::string(kGetDomainError));
  }
}

errors::Result<int> all_domains(lua_State* L) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  std::vector<mux::DomainId> ids;
  for (const auto& domain : (*mux)->iter_domains()) ids.push_back(domain->domain_id());
  return pushed_one(push_list(L, ids, push_mux_domain));
}

errors::Result<int> set_default_domain(lua_State* L) {
  auto id = mux_domain_at(L, 1);
  if (!id) return std::unexpected(lua_support::bad_argument(1, id.error()));
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  auto domain = resolve_domain(**mux, *id);
  if (!domain) return std::unexpected(domain.error());
  (*mux)->set_default_domain(std::move(*domain));
  return 0;
}

void set_function(lua_State* L, const char* name, lua_CFunction function) {
  lua_pushcfunction(L, function);
  lua_setfield(L, -2, name);
}

}  // namespace

errors::Result<void> register_mux_module(lua_State* L) {
  if (auto room = lua_support::ensure_stack(L, 4); !room) return room;
  if (auto made = lua_support::get_or_create_sub_module(L, "mux"); !made) return made;
  using lua_support::lua_function;
  set_function(L, "get_active_workspace", lua_function<get_active_workspace>);
  set_function(L, "get_workspace_names", lua_function<get_workspace_names>);
  set_function(L, "set_active_workspace", lua_function<set_active_workspace>);
  set_function(L, "rename_workspace", lua_function<rename_workspace>);
  set_function(L, "get_window", lua_function<get_window>);
  set_function(L, "get_pane", lua_function<get_pane>);
  set_function(L, "get_tab", lua_function<get_tab>);
  set_function(L, "spawn_window", async_function<spawn_window_body>);
  set_function(L, "all_windows", lua_function<all_windows>);
  set_function(L, "get_domain", lua_function<get_domain>);
  set_function(L, "all_domains", lua_function<all_domains>);
  set_function(L, "set_default_domain", lua_function<set_default_domain>);
  lua_pop(L, 1);
  return {};
}

}  // namespace lua_api
