#pragma once

// The seam through which a terminal device turns surface changes into
// escape output. TerminfoRenderer is the implementation; tests may put a
// recording one in its place.

#include <span>

#include "surface/change/change.h"
#include "vantile/error/toolkit-error.h"
#include "vantile/render/render-target.h"

namespace vantile {

class ChangeRenderer {
 public:
  virtual ~ChangeRenderer() = default;
  // Writes the changes to `target` in order and flushes it. The first
  // failure ends the call; what was written before it stays written.
  virtual ToolkitResult<void> render_to(std::span<const surface::Change> changes,
                                        RenderTarget& target) = 0;
};

}  // namespace vantile
