#pragma once

// The logging functions of the corvane module and the global `print`:
// corvane.log_error, log_warn and log_info (and print, which logs like
// log_info) turn their arguments into one log record "lua: ..." with the
// target "logging"; corvane.to_string gives the readable text of any value.
// Strings are logged as their text, every other value as corvane.to_string
// shows it, arguments joined by single spaces.
//
//   lua_support::add_context_setup_func(lua_api::logging::register_module);

#include <string>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::logging {

// Sets log_error, log_info, log_warn and to_string in the corvane module,
// then replaces the global print.
errors::Result<void> register_module(lua_State* L);

// The text of the values from `first` to the top of the stack, as the log
// functions write it after "lua: ".
std::string join_log_arguments(lua_State* L, int first);

}  // namespace lua_api::logging
