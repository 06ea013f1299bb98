#pragma once

// The programs run with the file-creation mask 077 so that their own files
// (logs, sockets, caches) are private, while the programs they start in panes
// get the mask the user started them with. Each program's main() holds one
// UmaskSaver for its whole run:
//
//   int main() {
//     pty::UmaskSaver umask_guard;   // process mask is now 077
//     ...                            // builders take pty::saved_umask()
//   }

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace pty {

class UmaskSaver {
 public:
  // Sets the process mask to 077 and records the previous one process-wide.
  UmaskSaver();
  // Restores the previous mask and empties the record.
  ~UmaskSaver();
  UmaskSaver(const UmaskSaver&) = delete;
  UmaskSaver& operator=(const UmaskSaver&) = delete;

  mode_t previous() const { return previous_; }

 private:
  mode_t previous_;
};

// The mask the program was started with, while a UmaskSaver exists.
std::optional<std::uint32_t> saved_umask();

}  // namespace pty
