#pragma once

// The login shell as the user database gives it, with the fallback to
// /bin/sh when there is no usable entry.

#include <string>

#include "pty/command/user-database.h"

namespace pty {

inline constexpr const char* kFallbackShell = "/bin/sh";

// The database's shell when it is UTF-8 and executable, else "/bin/sh"
// (with a warning naming why).
std::string user_database_shell(UserLookup users);

}  // namespace pty
