// Fatal errors, the panic notifier and configuration warnings.

#include "gui/app/fatal-errors.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

#include "config/state/config-state.h"
#include "config/state/error-callback.h"
#include "desktop-notify/show-notification.h"
#include "errors/panic.h"
#include "gui/app/log-targets.h"
#include "logging/log.h"

namespace gui::app {
namespace {

// Gathers an error and the pending configuration problems into text and shows it to the user. The
// fatal path sends that text to the log or standard error and to a desktop notification, then ends
// the process; the warnings path passes the joined problems to the configuration error window. The
// panic hook only adds a notification before the hook it replaced.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    if (!text.empty()) text += "\n";
    text += line;
  }
  return text;
}

}  // namespace

std::string fatal_error_message(const errors::Error& error, const std::vector<std::string>& problems) {
  std::string message = error.to_string();
  if (!problems.empty()) message = fmt::format("{}\nConfiguration Error: {}", message, joined(problems));
  return message;
}

void terminate_with_error(const errors::Error& error) {
  const std::string message =
      fatal_error_message(error, config::state::configuration_errors_and_warnings());
  logging::Logger* logger = logging::current_logger();
  // A logger that filters out errors for this target counts as none, so the message still reaches
  // standard error.
  if (logger != nullptr && logger->enabled(logging::Level::Error, kGuiLogTarget)) {
    logging::error(kGuiLogTarget, "{}; terminating", message);
    // std::_Exit below runs no destructors or atexit handlers, so buffered records have to go out
    // now.
    logger->flush();
  } else {
    // Before the logger exists the record would go nowhere.
    std::fputs(fmt::format("{}; terminating\n", message).c_str(), stderr);
  }
  // Usually lost, as the process ends at once; the log and standard
  // error carry the message too.
  desktop_notify::show_persistent_notification("tondrel-tty Error", message);
  std::fflush(stderr);
  std::_Exit(1);
}

void show_configuration_warnings() {
  const auto problems = config::state::configuration_errors_and_warnings();
  if (problems.empty()) return;
  config::state::show_config_error(joined(problems));
}

void install_panic_notifier() {
  // Taken before the new hook is set and owned by its closure; a second install would wrap the
  // first and notify twice.
  errors::PanicHook previous = errors::take_panic_hook();
  errors::set_panic_hook([previous = std::move(previous)](const errors::PanicInfo& info) {
    // Panics without a static message skip the notification and go straight to the previous hook.
    if (info.static_message) {
      desktop_notify::show_persistent_notification("tondrel-tty panic", std::string(info.message));
    }
    previous(info);
  });
}

}  // namespace gui::app
