#pragma once

// The Lua side of the debug overlay's prompt: whether a line compiles
// (as an expression or as statements), and its evaluation, whose reply is
// the value's printed text or the error's text. A line that ends inside an
// unfinished statement or expression answers "...".
//
//   check_repl_line(L, "if true then")   // "..."
//   evaluate_repl_line(L, "1+1")          // "2"

#include <optional>
#include <string>
#include <string_view>

#include "lua-support/lua-state.h"

namespace gui::overlay {

// None when the line compiles, else the message to show.
std::optional<std::string> check_repl_line(lua_State* L, std::string_view line);

// The reply for one line; runs it. GUI thread.
std::string evaluate_repl_line(lua_State* L, std::string_view line);

}  // namespace gui::overlay
