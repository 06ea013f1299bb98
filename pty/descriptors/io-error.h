#pragma once

// The failure of a read or write on a byte stream. Stream callers branch on
// the operating-system error (EIO at the end of a pseudo-terminal, EAGAIN on a
// non-blocking descriptor), so it is kept as a number beside the text.

#include <cstddef>
#include <expected>
#include <string>

namespace pty {

struct IoError {
  // The errno value; 0 when the failure is not an operating-system error.
  int os_error = 0;
  // A text of our own; when empty the text is strerror(os_error).
  std::string message;

  static IoError from_errno(int errnum) { return IoError{errnum, {}}; }
  std::string to_string() const;
  friend bool operator==(const IoError&, const IoError&) = default;
};

// A byte count or the failure.
using IoResult = std::expected<std::size_t, IoError>;

}  // namespace pty
