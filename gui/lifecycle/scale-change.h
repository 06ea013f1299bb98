#pragma once

// Font scaling of a window: the requests that the font-size key assignments
// queue, the check that refuses a font too small to draw, and the decision
// whether a new dpi or font scale keeps the window's rows and columns (and
// so resizes the window) or keeps the window's size (and so changes them).
//
//   queue.push(ScaleChange::increase());
//   while (auto change = queue.pop_ready(resizes_pending)) apply(change->target(scale));

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "window/common/window-event.h"

namespace gui::lifecycle {

struct ScaleChange {
  enum class Kind { Absolute, Relative };
  Kind kind = Kind::Absolute;
  double value = 1.0;

  // Up and down by a factor of 1.1; 1/1.1 is not 0.9, so that a step up
  // and a step down give the scale back.
  static ScaleChange increase() { return {Kind::Relative, 1.1}; }
  static ScaleChange decrease() { return {Kind::Relative, 1.0 / 1.1}; }
  static ScaleChange reset() { return {Kind::Absolute, 1.0}; }

  double target(double current_scale) const {
    return kind == Kind::Relative ? current_scale * value : value;
  }
};

// Requests wait while the window has size requests of its own in flight,
// so that each step starts from the scale the previous one left.
class ScaleChangeQueue {
 public:
  void push(ScaleChange change) { queue_.push_back(change); }
  // The oldest request, once no size request is pending.
  std::optional<ScaleChange> pop_ready(unsigned resizes_pending);
  std::size_t size() const { return queue_.size(); }
  void clear() { queue_.clear(); }

 private:
  std::deque<ScaleChange> queue_;
};

// The font's pixel height at `dpi` for `font_size` points times `scale`.
double font_height_for(double dpi, double font_size, double scale);
// A font under 2 pixels (or not a number) is refused.
bool font_height_acceptable(double font_height);

struct ScalingDecision {
  bool dpi_changed = false;
  bool font_scale_changed = false;
  bool simple_dpi_change = false;
  bool scale_changed() const { return dpi_changed || font_scale_changed; }
  // Rows and columns stay, and the window takes the size that holds them.
  bool keep_cells() const { return font_scale_changed || simple_dpi_change; }
};

// A dpi change is simple when the window's size in inches stays within 10
// either way, or its size in pixels does: the window moved to a screen of
// another density rather than being resized there.
ScalingDecision decide_scaling(const window::Dimensions& before, const window::Dimensions& after,
                               double current_scale, double requested_scale);

// Whether a font-size change resizes the window: the option when set, else
// unless the window manager is a tiling one of the configured list.
bool window_follows_font(const std::optional<bool>& adjust_window_size,
                         const std::string& window_manager,
                         const std::vector<std::string>& tiling_desktop_environments);

// Full-screen and maximized windows keep their size.
bool size_is_fixed(window::WindowState state);

}  // namespace gui::lifecycle
