#pragma once

// The toolkit terminal's results as the system's errors, for overlay code
// that draws on an in-process terminal.

#include <span>

#include "errors/error.h"
#include "surface/change/change.h"
#include "vantile/tty/terminal-device.h"

namespace gui::overlay {

template <class T>
errors::Result<T> as_result(vantile::ToolkitResult<T> result) {
  if (!result) return std::unexpected(result.error().to_error());
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

// Renders and flushes.
inline errors::Result<void> render_changes(vantile::TerminalDevice& terminal,
                                           std::span<const surface::Change> changes) {
  if (auto r = as_result(terminal.render(changes)); !r) return r;
  return as_result(terminal.flush());
}

}  // namespace gui::overlay
