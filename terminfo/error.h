#pragma once

// The failure of the terminfo database reader: a lookup that found nothing,
// an entry that could not be read, a compiled entry that does not parse, or a
// capability string that cannot be expanded or whose expansion could not be
// written to the terminal.

#include <expected>
#include <string>

namespace terminfo {

struct TerminfoError {
  enum class Kind { NotFound, Unreadable, Malformed, Expansion, Write };

  Kind kind;
  std::string message;

  friend bool operator==(const TerminfoError&, const TerminfoError&) = default;
};

template <class T>
using TerminfoResult = std::expected<T, TerminfoError>;

}  // namespace terminfo
