#pragma once

// corvane.config_builder: the table a configuration script fills. Every
// assignment of a new option is checked at once against the configuration
// schema, so a misspelt name or a wrong type is reported at the line that
// made it. A new builder is strict (unknown options raise);
// builder:set_strict_mode(false) turns them into warnings with the Lua call
// stack, and the option stays unset.

#include "lua-support/lua-state.h"

namespace lua_api {

// Sets config_builder in the table at `module_index`.
void set_config_builder_function(lua_State* L, int module_index);

}  // namespace lua_api
