#pragma once

// How the front end ends on an error: the error's text alone (its chain
// joined by ": ") on a line of standard error, then exit status 1. A person
// reads it, so it is no log record: no time, level or target, and nothing
// else on the line.

#include <string>

#include "errors/error.h"

namespace cli {

// The text and a line feed on standard error, after what standard output holds.
void write_error_message(const std::string& text);

[[noreturn]] void terminate_with_error(const errors::Error& error);
[[noreturn]] void terminate_with_error_message(const std::string& text);

}  // namespace cli
