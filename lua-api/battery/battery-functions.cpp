// The battery_info function of the corvane module.

#include "lua-api/battery/battery-functions.h"

#include "dynamic-value/value.h"
#include "lua-api/battery/power-supply-reader.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"

namespace lua_api::battery {

namespace {

// Builds the whole list before it touches the Lua stack, so a failed reading pushes nothing. On
// success the one table is on top and 1 is the number of results.
errors::Result<int> push_battery_info(lua_State* L, const std::filesystem::path& root) {
  auto batteries = read_batteries(root);
  if (!batteries) return std::unexpected(std::move(batteries.error()));
  dynamic_value::Array list;
  list.inner.reserve(batteries->size());
  for (const BatteryInfo& battery : *batteries) list.inner.push_back(to_dynamic(battery));
  if (auto pushed = lua_support::dynamic_to_lua_value(L, std::move(list)); !pushed)
    return std::unexpected(std::move(pushed.error()));
  return 1;
}

}  // namespace

errors::Result<void> register_module_reading(lua_State* L, std::filesystem::path root) {
  lua_support::StackGuard guard(L);
  if (auto module = lua_support::get_or_create_module(L, "corvane"); !module) return module;
  // The closure owns the path, because scripts call it after this function has returned. It is
  // pushed above the module table, which is why the table is at index -2; the guard then restores
  // the stack.
  lua_support::push_closure(L, [root = std::move(root)](lua_State* L) { return push_battery_info(L, root); });
  lua_setfield(L, -2, "battery_info");
  return {};
}

errors::Result<void> register_module(lua_State* L) {
  return register_module_reading(L, std::filesystem::path(kPowerSupplyRoot));
}

}  // namespace lua_api::battery
