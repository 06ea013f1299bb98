/*
 * Walks from the builder's SHELL to the user database to /bin/sh; the first two must be UTF-8 and
 * executable, while the last is returned unchecked.
 */
#include "pty/command/shell.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logging/log.h"
#include "pty/command/command-builder.h"
#include "pty/log-targets.h"
#include "utf8/validate.h"

namespace pty {

std::string user_database_shell(UserLookup users) {
  const auto entry = users();
  if (!entry) return kFallbackShell;
  if (auto invalid = utf8::check(entry->shell)) {
    logging::warn(kCommandLogTarget,
                  "passwd database shell could not be represented as utf-8: {}, falling back to "
                  "/bin/sh",
                  invalid->to_string());
    return kFallbackShell;
  }
  if (::access(entry->shell.c_str(), X_OK) != 0) {
    logging::warn(kCommandLogTarget,
                  "passwd database shell={} which is not executable ({}), falling back to /bin/sh",
                  entry->shell, std::strerror(errno));
    return kFallbackShell;
  }
  return entry->shell;
}

std::string CommandBuilder::get_shell(UserLookup users) const {
  // A SHELL that is not UTF-8 is passed over without a warning, unlike one that cannot be
  // executed.
  if (auto shell = get_env("SHELL"); shell && utf8::is_valid(*shell)) {
    if (shell->find('\0') == std::string::npos && ::access(shell->c_str(), X_OK) == 0) {
      return *shell;
    }
    // With a zero byte in the value access is not called, so errno would be left over from earlier
    // work and EINVAL is used instead.
    const int error = shell->find('\0') == std::string::npos ? errno : EINVAL;
    logging::warn(kCommandLogTarget,
                  "$SHELL -> {} which is not executable ({}), falling back to password db lookup",
                  *shell, std::strerror(error));
  }
  return user_database_shell(users);
}

}  // namespace pty
