#pragma once

// The window's float-to-integer conversions are the renderer's: truncate
// toward zero, saturate at the target's limits, not-a-number gives 0.

#include "gui/render/saturating-cast.h"

namespace gui::term_window {

using render::saturating_cast;

}  // namespace gui::term_window
