#pragma once

// The child-process functions of the corvane module:
//   corvane.open_with(target [, application])  -- returns at once
//   corvane.run_child_process { program, args... }  --> success, stdout, stderr
//   corvane.background_child_process { program, args... }
// run_child_process waits (its coroutine is suspended until the child has
// exited and closed its output); background_child_process returns once the
// child runs and so works anywhere. No shell is involved: each list element
// is one argument as it is.
//
//   lua_support::add_context_setup_func(lua_api::spawn_funcs::register_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::spawn_funcs {

// The setup function: sets the three functions on the corvane module table.
errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::spawn_funcs
