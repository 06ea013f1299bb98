#pragma once

// How Lua API modules enter every Lua context: each registers a setup
// function once at start-up, and every context built afterwards runs all of
// them in registration order. A setup function publishes its table with
// get_or_create_module / get_or_create_sub_module.
//
//   lua_support::add_context_setup_func([](lua_State* L) -> errors::Result<void> {
//     auto table = lua_support::get_or_create_sub_module(L, "time");
//     ...
//   });

#include <functional>
#include <string_view>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_support {

using ContextSetupFunc = std::function<errors::Result<void>(lua_State* L)>;

// Appends to the process-wide list. Must not be called from a setup function.
void add_context_setup_func(ContextSetupFunc func);

// Runs every setup function in order under the list's lock; the first error
// ends the run.
errors::Result<void> run_context_setup_funcs(lua_State* L);

// Pushes package.loaded[name], creating an empty table there when it is nil.
// Any other value fails with "cannot register module {} as package.loaded.{}
// is already set to a value of type {}". Pushes nothing on failure.
errors::Result<void> get_or_create_module(lua_State* L, std::string_view name);

// Pushes corvane[name] (the corvane module through get_or_create_module),
// creating an empty table when it is nil; any other value fails with
// "cannot register module corvane.{} as it is already set to a value of
// type {}". Pushes nothing on failure.
errors::Result<void> get_or_create_sub_module(lua_State* L, std::string_view name);

}  // namespace lua_support
