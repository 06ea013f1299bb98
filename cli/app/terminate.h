#pragma once

// How the front end ends on an error: one error record "<error>; terminating"
// (the error's chain joined by ": "), then exit status 1.

#include <string>

#include "errors/error.h"

namespace cli {

[[noreturn]] void terminate_with_error(const errors::Error& error);
[[noreturn]] void terminate_with_error_message(const std::string& text);

}  // namespace cli
