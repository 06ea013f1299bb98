#pragma once

// The largest terminal a pane may be: every size a client, a script or the
// window asks for passes this check before a pane or a tab takes it, so no
// request can make a terminal whose cells do not fit in memory.
//
// 4096 columns and 2048 rows leave room for a wall of three 8K screens at
// six-pixel cells, or an 8K screen on its side at four-pixel rows, while a
// screen of them filled to the last cell is about 200 MB.

#include <cstddef>

#include "errors/error.h"
#include "mux/pane/pane-types.h"

namespace mux {

inline constexpr std::size_t kMaxTerminalCols = 4096;
inline constexpr std::size_t kMaxTerminalRows = 2048;

// Fails with "a terminal of {rows} rows and {cols} columns is larger than the
// limit of 2048 rows and 4096 columns".
errors::Result<void> check_terminal_size(const TerminalSize& size);

}  // namespace mux
