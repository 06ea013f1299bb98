// The builder table, its metatable and the check of one assignment.

#include "lua-api/corvane/config-builder.h"

#include <algorithm>

#include <fmt/format.h>

#include "config/schema/config.h"
#include "dynamic-value/error.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"

namespace lua_api {

namespace {

using lua_support::conversion_error;

// Raised when argument 1 has no metatable, as when a script calls set_strict_mode on a plain
// table.
constexpr std::string_view kNoMetatable = "impossible that we have no metatable";

// Lua calls this only for keys the builder table lacks, so options already set are read without
// it. The metatable is searched first, which is how builder:set_strict_mode is found. Both reads
// are raw: an ordinary read of the builder here would call this function again without end.
errors::Result<int> builder_index(lua_State* L) {
  if (!lua_getmetatable(L, 1)) return errors::fail(std::string(kNoMetatable));
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) {
    lua_pushvalue(L, 2);
    lua_rawget(L, 1);
  }
  return 1;
}

// The flag lives in the metatable, and config_builder makes a new metatable for each builder, so
// one builder's mode doesn't affect another. By Lua's truth rules a missing argument counts as
// false and 0 as true.
errors::Result<int> set_strict_mode(lua_State* L) {
  const bool strict = lua_toboolean(L, 2);
  if (!lua_getmetatable(L, 1)) return errors::fail(std::string(kNoMetatable));
  lua_pushboolean(L, strict);
  lua_setfield(L, -2, "__strict_mode");
  return 0;
}

// "    [level] source:line name" for every level of the Lua call stack above
// the assignment.
std::string call_stack_text(lua_State* L) {
  std::string text;
  lua_Debug ar;
  for (int level = 1; lua_getstack(L, level, &ar) != 0; ++level) {
    if (lua_getinfo(L, "Sln", &ar) == 0) break;
    std::string name;
    if (ar.name != nullptr) {
      name = ar.namewhat != nullptr && *ar.namewhat != '\0'
                 ? fmt::format("{} {}", ar.namewhat, ar.name)
                 : std::string(ar.name);
    }
    text += fmt::format("    [{}] {}:{} {}\n", level, ar.short_src, ar.currentline, name);
  }
  return text;
}

errors::Result<int> builder_newindex(lua_State* L) {
  auto key = lua_support::arg_text(L, 2);
  if (!key) return std::unexpected(key.error());

  // Wraps the assignment in a table of one entry, so that config.foo = 1 is checked as the
  // configuration {foo = 1}.
  lua_createtable(L, 0, 1);
  lua_pushlstring(L, key->data(), key->size());
  lua_pushvalue(L, 3);
  lua_rawset(L, -3);
  auto tree = lua_support::lua_value_to_dynamic(L, -1);
  lua_pop(L, 1);
  if (!tree) {
    return std::unexpected(
        conversion_error("table", "Config", "lua_value_to_dynamic: " + tree.error().to_string()));
  }

  if (!lua_getmetatable(L, 1)) return errors::fail(std::string(kNoMetatable));
  lua_getfield(L, -1, "__strict_mode");
  // Only an explicit false is lenient; a new builder has no such field, and nil counts as strict.
  const bool lenient = lua_isboolean(L, -1) && !lua_toboolean(L, -1);
  lua_pop(L, 2);
  const dynamic_value::ConversionOptions options{
      lenient ? dynamic_value::FieldPolicy::Warn : dynamic_value::FieldPolicy::Reject,
      dynamic_value::FieldPolicy::Warn};

  auto config = config::Config::from_dynamic(*tree, options);
  if (!config) {
    return std::unexpected(
        conversion_error("table", "Config", "Config::from_dynamic: " + config.error().to_string()));
  }
  // The converted Config's dynamic form holds exactly the option names (a
  // schema test pins it), so the name alone tells whether the option was
  // taken: writing all of it out for one assignment was most of the check.
  if (std::ranges::find(config::Config::option_names(), *key) !=
      config::Config::option_names().end()) {
    // Leaves key and value on top, where lua_rawset takes them. The raw write keeps __newindex
    // from being called again.
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
  }
  dynamic_value::report_conversion_warning(
      fmt::format("Attempted to set invalid config option `{}` at:\n{}", *key, call_stack_text(L)));
  return 0;
}

errors::Result<int> config_builder(lua_State* L) {
  lua_newtable(L);
  lua_createtable(L, 0, 3);
  lua_pushcfunction(L, lua_support::lua_function<builder_index>);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, lua_support::lua_function<builder_newindex>);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, lua_support::lua_function<set_strict_mode>);
  lua_setfield(L, -2, "set_strict_mode");
  lua_setmetatable(L, -2);
  return 1;
}

}  // namespace

void set_config_builder_function(lua_State* L, int module_index) {
  module_index = lua_absindex(L, module_index);
  lua_pushcfunction(L, lua_support::lua_function<config_builder>);
  lua_setfield(L, module_index, "config_builder");
}

}  // namespace lua_api
