// The Lua bindings of corvane.procinfo over the /proc reader.

#include "lua-api/procinfo/procinfo-functions.h"

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "lua-support/lua-convert.h"
#include "lua-support/lua-function.h"
#include "lua-support/lua-integer.h"
#include "lua-support/module-registry.h"
#include "process-info/local-process-info.h"
#include "utf8/validate.h"

namespace lua_api::procinfo {

namespace {

using process_info::LocalProcessInfo;

// The target named when a process id does not fit.
constexpr std::string_view kPidLabel = "u32";

errors::Result<std::uint32_t> pid_argument(lua_State* L) {
  auto pid = lua_support::integer_at<std::uint32_t>(L, 1, kPidLabel);
  if (!pid) return std::unexpected(lua_support::bad_argument(1, pid.error()));
  return *pid;
}

errors::Result<int> pid(lua_State* L) {
  lua_settop(L, 0);
  lua_pushinteger(L, static_cast<lua_Integer>(::getpid()));
  return 1;
}

errors::Result<int> get_info_for_pid(lua_State* L) {
  auto pid = pid_argument(L);
  if (!pid) return std::unexpected(std::move(pid.error()));
  const auto info = LocalProcessInfo::with_root_pid(*pid);
  if (!info) {
    lua_pushnil(L);
    return 1;
  }
  if (auto pushed = lua_support::dynamic_to_lua_value(L, info->to_dynamic()); !pushed) {
    return std::unexpected(std::move(pushed.error()));
  }
  return 1;
}

// A path as a string; nil when it could not be read or is not UTF-8.
void push_path(lua_State* L, const std::optional<std::string>& path) {
  if (!path || utf8::check(*path)) {
    lua_pushnil(L);
    return;
  }
  lua_pushlstring(L, path->data(), path->size());
}

template <std::optional<std::string> (*Read)(std::uint32_t pid)>
errors::Result<int> path_for_pid(lua_State* L) {
  auto pid = pid_argument(L);
  if (!pid) return std::unexpected(std::move(pid.error()));
  push_path(L, Read(*pid));
  return 1;
}

struct Function {
  const char* name;
  lua_CFunction function;
};

constexpr Function kFunctions[] = {
    {"pid", lua_support::lua_function<pid>},
    {"get_info_for_pid", lua_support::lua_function<get_info_for_pid>},
    {"current_working_dir_for_pid",
     lua_support::lua_function<path_for_pid<LocalProcessInfo::current_working_dir>>},
    {"executable_path_for_pid",
     lua_support::lua_function<path_for_pid<LocalProcessInfo::executable_path>>},
};

}  // namespace

errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto table = lua_support::get_or_create_sub_module(L, "procinfo"); !table) return table;
  const int procinfo = lua_gettop(L);
  for (const Function& f : kFunctions) {
    lua_pushcfunction(L, f.function);
    lua_setfield(L, procinfo, f.name);
  }
  return {};
}

}  // namespace lua_api::procinfo
