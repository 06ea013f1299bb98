#pragma once

// A panic: the fatal stop for a state that the program's own checks find
// impossible (a broken assertion, a value that must be present and is not).
// The process-wide panic hook is called first with the message and the
// source location, then the process aborts. The default hook prints both on
// standard error; the environment bootstrap wraps it so that every panic is
// also logged with a backtrace.
//
//   if (!slot) errors::panic("no scheduler installed");
//   errors::panicf("pane {} vanished", id);

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace errors {

struct PanicInfo {
  std::string_view message;
  // Whether the message is a fixed text rather than one formatted at the
  // panic.
  bool static_message = false;
  std::source_location location;
};

using PanicHook = std::function<void(const PanicInfo&)>;

// Removes and returns the installed hook (the default hook when none was
// set), leaving the default in place.
PanicHook take_panic_hook();
void set_panic_hook(PanicHook hook);
// What the default hook prints: "panicked at {file}:{line}:{column}:\n{message}\n".
void default_panic_hook(const PanicInfo& info);

[[noreturn]] void panic(const char* static_text,
                        std::source_location location = std::source_location::current());
[[noreturn]] void panic_with(std::string message,
                             std::source_location location = std::source_location::current());

// A formatted message; the location is the caller's.
template <class... Args>
struct panicf {
  [[noreturn]] panicf(fmt::format_string<Args...> format, Args&&... args,
                      std::source_location location = std::source_location::current()) {
    panic_with(fmt::format(format, std::forward<Args>(args)...), location);
  }
};
template <class... Args>
panicf(fmt::format_string<Args...>, Args&&...) -> panicf<Args...>;

}  // namespace errors
