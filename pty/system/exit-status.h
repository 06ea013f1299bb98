#pragma once

// How a child ended: an exit code, or the signal that terminated it.
//
//   "Success", "Exited with code 3", "Terminated by Killed"

#include <cstdint>
#include <optional>
#include <string>

namespace pty {

struct ExitStatus {
  std::uint32_t code = 0;
  // The signal's description ("Hangup", "Killed") when one ended the child.
  std::optional<std::string> signal;

  static ExitStatus with_exit_code(std::uint32_t code) { return ExitStatus{code, std::nullopt}; }
  // From a waitpid status: a normal exit keeps its code; a signal gives code 1
  // and the signal's description (or "Signal N"); a stopped or continued
  // status gives 1 when the raw status is non-zero, else 0.
  static ExitStatus from_wait_status(int status);

  bool success() const { return !signal && code == 0; }
  std::string to_string() const;
  // ExitStatus { code: 1, signal: Some("Killed") }
  std::string debug_string() const;

  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

}  // namespace pty
