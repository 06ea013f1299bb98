/*
 * Reads the user's home and shell, growing the buffer until the entry fits.
 */
#include "pty/command/user-database.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace pty {

std::optional<UserEntry> current_user_entry() {
  std::vector<char> buffer(1024);
  while (true) {
    passwd entry{};
    passwd* found = nullptr;
    const int rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    // Doubles from 1 KiB up to 1 MiB; an entry still too large then counts as none.
    if (rc == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || found == nullptr) return std::nullopt;
    return UserEntry{entry.pw_dir ? entry.pw_dir : "", entry.pw_shell ? entry.pw_shell : ""};
  }
}

}  // namespace pty
