// The process-wide root and the setup function that publishes it.

#include "lua-api/share-data/share-data.h"

#include "lua-api/share-data/shared-value.h"
#include "lua-api/share-data/value-object.h"
#include "lua-support/module-registry.h"

namespace lua_api::share_data {

namespace {

// The root object of the process, made on first use; safe when threads race.
const Value& root() {
  static const Value* value = new Value(Value::object());  // never freed
  return *value;
}

// Runs protected with the corvane table as its argument, so that running out
// of memory fails the setup instead of unwinding through it.
int install_global(lua_State* L) {
  push_value_object(L, root());
  lua_pushliteral(L, "GLOBAL");
  lua_insert(L, -2);
  lua_rawset(L, 1);
  return 0;
}

}  // namespace

errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto corvane = lua_support::get_or_create_module(L, "corvane"); !corvane) return corvane;
  root();
  lua_pushcfunction(L, install_global);
  lua_insert(L, -2);
  return lua_support::call_protected(L, 1, 0);
}

}  // namespace lua_api::share_data
