#pragma once

// The Lua side of the debug overlay's prompt: whether a line compiles
// (as an expression or as statements), and its evaluation, whose reply is
// the value's printed text or the error's text. A line that ends inside an
// unfinished statement or expression answers "...".
//
//   check_repl_line(L, "if true then")   // "..."
//   co_await evaluate_repl_line(lua, "1+1")   // "2"

#include <optional>
#include <string>
#include <string_view>

#include "executor/task/task.h"
#include "lua-support/lua-state.h"

namespace gui::overlay {

// None when the line compiles, else the message to show.
std::optional<std::string> check_repl_line(lua_State* L, std::string_view line);

// The reply for one line; runs it in a coroutine of its own, so a function
// that waits (a child process, a pane split) suspends the task until its
// work is done. GUI thread.
executor::Task<std::string> evaluate_repl_line(lua_support::LuaContext lua, std::string line);

}  // namespace gui::overlay
