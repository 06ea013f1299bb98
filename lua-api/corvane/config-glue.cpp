// The effective configuration as a Lua table, and validating an action
// built from a name and a Lua argument.

#include "lua-api/corvane/config-glue.h"

namespace lua_api {

errors::Result<void> config_to_lua(lua_State* L, const config::Config& config) {
  return lua_support::dynamic_to_lua_value(L, config.to_dynamic());
}

errors::Result<void> action_with_argument(lua_State* L, std::string_view name, int argument_index) {
  auto argument = lua_support::lua_value_to_dynamic(L, argument_index);
  if (!argument) return std::unexpected(std::move(argument.error()));
  dynamic_value::Object object;
  object.insert(dynamic_value::Value(name), std::move(*argument));
  dynamic_value::Value action(std::move(object));
  auto checked = config::KeyAssignment::from_dynamic(
      action, dynamic_value::ConversionOptions{dynamic_value::FieldPolicy::Reject,
                                               dynamic_value::FieldPolicy::Warn});
  if (!checked) return errors::fail(checked.error().to_string());
  return lua_support::dynamic_to_lua_value(L, action);
}

}  // namespace lua_api
