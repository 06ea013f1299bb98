#pragma once

// The seam through which a tty terminal turns surface changes into escape
// output. MinimalChangeRenderer writes fixed ANSI/xterm sequences, enough
// for the line editor; the terminfo renderer, which writes what the
// terminal's own entry says, takes its place when it exists.

#include <span>
#include <string>

#include "surface/change/change.h"
#include "vantile/toolkit_error.h"

namespace vantile {

class ChangeRenderer {
 public:
  virtual ~ChangeRenderer() = default;
  // Appends the bytes for `changes` to `out`. Fails for changes the
  // renderer cannot express; `out` then holds the bytes of the changes before.
  virtual ToolkitResult<void> render_to(std::span<const surface::Change> changes,
                                        std::string& out) = 0;
};

// Text as it is; attributes as SGR (palette and true colours as given);
// clears, relative and absolute cursor moves, cursor shape and visibility
// and the window title as the common xterm sequences. A clear starts from
// default attributes with the clear's background, so the pen is reset after
// it. Hyperlinks are not shown. Images, scroll regions, line attributes,
// the cursor colour and end-relative positions fail with "not implemented".
class MinimalChangeRenderer final : public ChangeRenderer {
 public:
  ToolkitResult<void> render_to(std::span<const surface::Change> changes,
                                std::string& out) override;
};

}  // namespace vantile
