#pragma once

// Stops the process for a broken programming contract: prints the message on
// standard error and aborts. Callers use it only for states that no input can
// cause (a task polled on a foreign thread, scheduling before any scheduler).

#include <string_view>

namespace executor {

[[noreturn]] void fatal(std::string_view message);

}  // namespace executor
