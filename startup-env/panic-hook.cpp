// Logging panics with a backtrace.

#include "startup-env/panic-hook.h"

#include <exception>
#include <string>

#include "logging/log.h"
#include "startup-env/backtrace.h"
#include "startup-env/log-targets.h"

namespace startup_env {
namespace {

// Runs as the terminate handler. An exception still in flight is rethrown here because that is the
// only way to reach its what() text; without one, the initial message stands.
[[noreturn]] void terminate_as_panic() {
  std::string message = "terminate called without an active exception";
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      message = std::string("uncaught exception: ") + error.what();
    } catch (...) {
      message = "uncaught exception of an unknown type";
    }
  }
  errors::panic_with(std::move(message));
}

}  // namespace

void panic_hook(const errors::PanicInfo& info, const errors::PanicHook& previous) {
  const std::string_view message = info.static_message ? info.message : std::string_view("!?");
  if (logging::max_level() != logging::Level::Off) {
    logging::error(kBootstrapLogTarget, "panic at {}:{}:{} - {}\n{}", info.location.file_name(),
                   info.location.line(), info.location.column(), message,
                   capture_backtrace(1));
  }
  // Runs even when logging is off, so the earlier hook sees each panic.
  if (previous) previous(info);
}

void install_panic_hook() {
  // The old hook must be taken before the new one is set, since the lambda owns it from then on. A
  // second install would wrap the first and log each panic twice.
  errors::PanicHook previous = errors::take_panic_hook();
  errors::set_panic_hook([previous = std::move(previous)](const errors::PanicInfo& info) {
    panic_hook(info, previous);
  });
  std::set_terminate(terminate_as_panic);
}

}  // namespace startup_env
