/*
 * Accepts a size whose rows and columns are each at or below their limit, and otherwise returns an
 * error naming both.
 */
#include "mux/pane/size-limit.h"

namespace mux {

errors::Result<void> check_terminal_size(const TerminalSize& size) {
  if (size.rows <= kMaxTerminalRows && size.cols <= kMaxTerminalCols) return {};
  return errors::failf(
      "a terminal of {} rows and {} columns is larger than the limit of {} rows and {} columns",
      size.rows, size.cols, kMaxTerminalRows, kMaxTerminalCols);
}

}  // namespace mux
