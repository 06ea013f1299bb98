// The action object, its variant constructors and callable action tables.
// The constructors are userdata without C++ contents: the variant name is
// their user value, so nothing needs finalising.

#include "lua-api/corvane/action-constructor.h"

#include <string>
#include <utility>

#include "config/actions/key-assignment.h"
#include "dynamic-value/value.h"
#include "lua-api/corvane/config-glue.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-function.h"

namespace lua_api {

namespace {

using dynamic_value::FieldPolicy;

// Naming an action never warns; building one reports deprecated fields.
constexpr dynamic_value::ConversionOptions kLookup{FieldPolicy::Reject, FieldPolicy::Ignore};
// The first policy covers unknown fields and the second deprecated ones, so an action with an
// unknown field fails under both sets of options. action_with_argument in config-glue.cpp spells
// out the same pair as kBuild; change them together, or act(V) and act.N(V) stop agreeing on what
// they accept.
constexpr dynamic_value::ConversionOptions kBuild{FieldPolicy::Reject, FieldPolicy::Warn};

dynamic_value::Value single_key(std::string_view name, dynamic_value::Value argument) {
  dynamic_value::Object object;
  object.insert(dynamic_value::Value(name), std::move(argument));
  return dynamic_value::Value(std::move(object));
}

errors::Result<int> push_checked(lua_State* L, const dynamic_value::Value& action) {
  if (auto pushed = lua_support::dynamic_to_lua_value(L, action); !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

// The action of variant `name` with the argument at `argument_index`.
errors::Result<int> build_action(lua_State* L, std::string_view name, int argument_index) {
  if (auto pushed = action_with_argument(L, name, argument_index); !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

// Call of a callable action table: (table, argument); the name is upvalue 1.
errors::Result<int> call_action_table(lua_State* L) {
  // The upvalue is the string that index_action_object put into the closure. Lua passes the called
  // table itself as argument 1, so the script's argument is at index 2.
  const std::string name = lua_tostring(L, lua_upvalueindex(1));
  return build_action(L, name, 2);
}

// Call of a variant constructor: (constructor, argument).
errors::Result<int> call_variant_constructor(lua_State* L) {
  // Checked first because lua_getiuservalue needs a full userdata at index 1, and a script can
  // hand __call any value.
  if (!luaL_testudata(L, 1, kVariantConstructorName)) {
    return errors::failf("{} expected", kVariantConstructorName);
  }
  lua_getiuservalue(L, 1, 1);
  const std::string name = lua_tostring(L, -1);
  lua_pop(L, 1);
  return build_action(L, name, 2);
}

// The constructors of one Lua state share a metatable: luaL_newmetatable returns true the first
// time only, so __call is set once. What tells two constructors apart is therefore the user value,
// never the metatable.
void push_variant_constructor(lua_State* L, std::string_view name) {
  lua_newuserdatauv(L, 0, 1);
  lua_pushlstring(L, name.data(), name.size());
  lua_setiuservalue(L, -2, 1);
  if (luaL_newmetatable(L, kVariantConstructorName)) {
    lua_pushcfunction(L, lua_support::lua_function<call_variant_constructor>);
    lua_setfield(L, -2, "__call");
  }
  lua_setmetatable(L, -2);
}

// act.N
errors::Result<int> index_action_object(lua_State* L) {
  auto name = lua_support::arg_text(L, 2);
  if (!name) return std::unexpected(name.error());

  // The forms are tried in a fixed order: the bare name, then the name with an empty table, then a
  // constructor. act.Nop passes here and gives the string "Nop".
  if (config::KeyAssignment::from_dynamic(dynamic_value::Value(*name), kLookup)) {
    lua_pushlstring(L, name->data(), name->size());
    return 1;
  }
  auto empty = config::KeyAssignment::from_dynamic(
      single_key(*name, dynamic_value::Value(dynamic_value::Object())), kLookup);
  if (empty) {
    if (auto pushed = lua_support::dynamic_to_lua_value(L, empty->to_dynamic()); !pushed) {
      return std::unexpected(pushed.error());
    }
    // This metatable can't be shared as the constructors' is, because its __call closure carries
    // the variant name.
    lua_createtable(L, 0, 1);
    lua_pushlstring(L, name->data(), name->size());
    lua_pushcclosure(L, lua_support::lua_function<call_action_table>, 1);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, -2);
    return 1;
  }
  // This kind of error means that the name is no variant, so indexing fails. Any other error means
  // that the name is known but an empty argument doesn't fit it, which calls for a constructor.
  if (empty.error().kind() == dynamic_value::Error::Kind::InvalidVariantForType) {
    return errors::fail(empty.error().to_string());
  }
  push_variant_constructor(L, *name);
  return 1;
}

// act(V)
errors::Result<int> call_action_object(lua_State* L) {
  auto value = lua_support::lua_value_to_dynamic(L, 2);
  if (!value) return std::unexpected(value.error());
  if (auto checked = config::KeyAssignment::from_dynamic(*value, kBuild); !checked) {
    return errors::fail(checked.error().to_string());
  }
  // Pushes the script's own value, not the parsed action, which serves only as the check.
  return push_checked(L, *value);
}

}  // namespace

void push_action_object(lua_State* L) {
  lua_newuserdatauv(L, 0, 0);
  if (luaL_newmetatable(L, kActionObjectName)) {
    lua_pushcfunction(L, lua_support::lua_function<index_action_object>);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, lua_support::lua_function<call_action_object>);
    lua_setfield(L, -2, "__call");
  }
  lua_setmetatable(L, -2);
}

}  // namespace lua_api
