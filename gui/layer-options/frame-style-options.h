#pragma once

// The look of the frame the window layer draws where the compositor draws
// none, from `window_frame`: its colours, and the title font (the frame's
// `font`, else Roboto Bold before the `font` option's families) at its
// `font_size`, else 12 points.

#include "config/schema/config.h"
#include "window/common/window-frame-style.h"

namespace gui::layer_options {

window::WindowFrameStyle frame_style_from(const config::Config& config);

}  // namespace gui::layer_options
