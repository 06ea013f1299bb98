#include "pty/system/exit-status.h"

#include <sys/wait.h>

#include <cstring>

#include <fmt/format.h>

#include "utf8/validate.h"

namespace pty {

ExitStatus ExitStatus::from_wait_status(int status) {
  if (WIFSIGNALED(status)) {
    const int number = WTERMSIG(status);
    const char* text = ::strsignal(number);
    return ExitStatus{1, text ? utf8::replace_invalid(text) : fmt::format("Signal {}", number)};
  }
  if (WIFEXITED(status)) return with_exit_code(static_cast<std::uint32_t>(WEXITSTATUS(status)));
  return with_exit_code(status != 0 ? 1 : 0);
}

std::string ExitStatus::to_string() const {
  if (signal) return fmt::format("Terminated by {}", *signal);
  if (code == 0) return "Success";
  return fmt::format("Exited with code {}", code);
}

std::string ExitStatus::debug_string() const {
  if (!signal) return fmt::format("ExitStatus {{ code: {}, signal: None }}", code);
  return fmt::format("ExitStatus {{ code: {}, signal: Some({:?}) }}", code, *signal);
}

}  // namespace pty
