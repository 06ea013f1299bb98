#pragma once

// How strongly a pane's visual bell shows now, for one target (the pane's
// background or its cursor). The bell starts when the pane rings; once its
// fade is over the start is cleared. While it fades, the next-frame
// deadline asks for the following frame.

#include <optional>

#include "config/types/bell.h"
#include "gui/color-ease/color-ease.h"
#include "gui/repaint/next-frame.h"

namespace gui::cell_colors {

// `bell_start` is the pane's own slot; a bell aimed at the other target
// is left alone.
std::optional<float> visual_bell_intensity(std::optional<repaint::Instant>& bell_start,
                                           const config::VisualBell& bell,
                                           config::VisualBellTarget target,
                                           std::uint8_t animation_fps,
                                           repaint::NextFrameDeadline& deadline,
                                           repaint::Instant now);

}  // namespace gui::cell_colors
