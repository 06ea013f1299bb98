#pragma once

// The real user's entry in the user database, the source of the home
// directory and login shell when the environment gives none. Lookups are
// passed as a function so that callers (and tests) can supply another source.

#include <optional>
#include <string>

namespace pty {

struct UserEntry {
  std::string home;  // bytes as stored, possibly not UTF-8
  std::string shell;
};

using UserLookup = std::optional<UserEntry> (*)();

// getpwuid_r(getuid()); nullopt when the user has no entry.
std::optional<UserEntry> current_user_entry();

}  // namespace pty
