#pragma once

// The terminal's own terminfo description ("corvane|Quen's terminal
// emulator"), which answers XTGETTCAP requests. The compiled entry is built
// into the library; it is parsed on first use and kept for the life of the
// process.

#include <optional>
#include <string>
#include <string_view>

#include "terminfo/database.h"

namespace term {

// The parsed entry; nothing only if the built-in bytes were broken.
const terminfo::TerminfoDatabase* builtin_terminfo();

// A capability of the built-in entry by its short name (standard or
// extended), or else by its termcap code ("ku"), in the form XTGETTCAP
// answers it: "1" for a boolean that is set, a number in decimal, a string
// as stored. Nothing when the entry lacks it.
std::optional<std::string> builtin_terminfo_value(std::string_view name);

}  // namespace term
