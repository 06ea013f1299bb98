/*
 * Releases queued font-scale requests one at a time and works out what a new dpi or scale means
 * for the window. The queue is the only state here; the other functions depend on nothing but
 * their arguments. decide_scaling just returns flags and resizes nothing itself.
 */
#include "gui/lifecycle/scale-change.h"

#include <algorithm>
#include <cmath>

namespace gui::lifecycle {

std::optional<ScaleChange> ScaleChangeQueue::pop_ready(unsigned resizes_pending) {
  if (resizes_pending > 0 || queue_.empty()) return std::nullopt;
  ScaleChange change = queue_.front();
  queue_.pop_front();
  return change;
}

double font_height_for(double dpi, double font_size, double scale) {
  return dpi * (font_size * scale) / 72.0;
}

bool font_height_acceptable(double font_height) { return font_height >= 2.0; }

ScalingDecision decide_scaling(const window::Dimensions& before, const window::Dimensions& after,
                               double current_scale, double requested_scale) {
  ScalingDecision d;
  d.dpi_changed = after.dpi != before.dpi;
  // Sizes are unsigned, so converting first lets a shrinking window give a negative difference
  // instead of wrapping around.
  auto f = [](std::size_t v) { return static_cast<float>(v); };
  // A dpi of 0 gives infinities here, which are never within 10.
  const float inches_h = std::abs(f(after.pixel_height) / f(after.dpi) -
                                  f(before.pixel_height) / f(before.dpi));
  const float inches_w = std::abs(f(after.pixel_width) / f(after.dpi) -
                                  f(before.pixel_width) / f(before.dpi));
  const float pixels_w = std::abs(f(after.pixel_width) - f(before.pixel_width));
  const float pixels_h = std::abs(f(after.pixel_height) - f(before.pixel_height));
  // Either test is enough, but each needs both axes: 1920x1080 kept from 96 to 192 dpi goes from
  // 20 to 10 inches across, which misses the limit, yet its pixels differ by 0.
  d.simple_dpi_change =
      d.dpi_changed && ((inches_h < 10 && inches_w < 10) || (pixels_w < 10 && pixels_h < 10));
  d.font_scale_changed = !(requested_scale == current_scale);
  return d;
}

bool window_follows_font(const std::optional<bool>& adjust_window_size,
                         const std::string& window_manager,
                         const std::vector<std::string>& tiling_desktop_environments) {
  if (adjust_window_size) return *adjust_window_size;
  // The match is exact, and an empty list gives true.
  return std::find(tiling_desktop_environments.begin(), tiling_desktop_environments.end(),
                   window_manager) == tiling_desktop_environments.end();
}

bool size_is_fixed(window::WindowState state) {
  return state.contains(window::WindowState::FULL_SCREEN) ||
         state.contains(window::WindowState::MAXIMIZED);
}

}  // namespace gui::lifecycle
