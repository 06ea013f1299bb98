// The visual bell's fade.

#include "gui/cell-colors/visual-bell.h"

namespace gui::cell_colors {

std::optional<float> visual_bell_intensity(std::optional<repaint::Instant>& bell_start,
                                           const config::VisualBell& bell,
                                           config::VisualBellTarget target,
                                           std::uint8_t animation_fps,
                                           repaint::NextFrameDeadline& deadline,
                                           repaint::Instant now) {
  // The target is checked before the fade is computed, so asking about the cursor can't clear the
  // start of a finished background bell.
  if (!bell_start || bell.target != target) return std::nullopt;
  // The configuration holds milliseconds and the ease takes seconds: 100 becomes 0.1.
  color_ease::ColorEase ease{static_cast<float>(bell.fade_in_duration_ms) / 1000.0f,
                              static_cast<float>(bell.fade_out_duration_ms) / 1000.0f,
                              bell.fade_in_function,
                              bell.fade_out_function,
                              bell_start,
                              now};
  auto value = ease.intensity(now, animation_fps);
  if (!value) {
    // With the slot empty, later calls return at the first check until the pane rings again.
    bell_start.reset();
    return std::nullopt;
  }
  // Reached only while the fade runs, so a finished bell asks for no more frames.
  deadline.lower_to(value->next_frame);
  return value->intensity;
}

}  // namespace gui::cell_colors
