#pragma once

// Helpers of the pseudo-terminal tests: reading what a program on a pty
// writes, with time limits so that a broken program fails the test instead
// of hanging it.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pty/system/pty-system.h"

namespace pty::testing {

// Collects the output of the program on `master`'s terminal.
class OutputCollector {
 public:
  explicit OutputCollector(const MasterPty& master);

  // Reads until `needle` has appeared in the output; false on time-out or end.
  bool wait_for(std::string_view needle,
                std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Reads until the end of the output (0 bytes); false on time-out.
  bool wait_for_end(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // Everything read so far, carriage returns removed.
  std::string text() const;
  bool ended() const { return ended_; }

 private:
  // One poll and read; false when nothing came within `timeout`.
  bool read_some(std::chrono::milliseconds timeout);

  std::unique_ptr<PtyReader> reader_;
  int fd_;
  std::string output_;
  bool ended_ = false;
};

// A command with a small, known environment: PATH, HOME=/, LC_ALL=C.
CommandBuilder clean_command(std::vector<std::string> argv);

}  // namespace pty::testing
