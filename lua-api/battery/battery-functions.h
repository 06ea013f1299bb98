#pragma once

// corvane.battery_info: the machine's batteries as a list of tables with
// state_of_charge, vendor, model, state, serial and, while they apply,
// time_to_full and time_to_empty. Read afresh on every call; a failure to
// read any battery raises an error instead of returning part of the list.
//
//   lua_support::add_context_setup_func(lua_api::battery::register_module);

#include <filesystem>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::battery {

// The setup function every Lua context runs.
errors::Result<void> register_module(lua_State* L);

// The same, reading the power supplies under `root` (a test's fake tree).
errors::Result<void> register_module_reading(lua_State* L, std::filesystem::path root);

}  // namespace lua_api::battery
