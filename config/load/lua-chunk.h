#pragma once

// Running a text as one Lua chunk under a chosen name, which Lua shows in
// the positions of its error messages.

#include <string_view>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace config::load {

// Compiles `text` as a block of statements named `chunk_name` (used as
// given: no "@" or "=" is added) and runs it with no arguments. Leaves its
// first result on the stack (nil when it returns nothing); on failure pushes
// nothing and returns the Lua error text. The chunk runs as a coroutine that
// the calling thread waits for, so it may call functions that wait
// (lua-support/async-function.h).
errors::Result<void> run_chunk(lua_State* L, std::string_view text, std::string_view chunk_name);

}  // namespace config::load
