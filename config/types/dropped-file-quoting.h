#pragma once

// How the path of a file dropped on a window is written before it is typed
// into the pane, so that the program reading it sees the whole name.

#include <string>
#include <string_view>

#include "config/types/option-enums.h"

namespace config {

// `path` quoted as `mode` says. Posix quoting gives one word a POSIX shell
// reads back byte for byte ("''" for the empty text); a path holding a NUL
// cannot be typed as one word and gives the empty text.
std::string quote_path(DroppedFileQuoting mode, std::string_view path);

}  // namespace config
