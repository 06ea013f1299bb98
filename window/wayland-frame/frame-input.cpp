/*
 * Turns pointer positions and button events into requests, against the layout handed in with each
 * call. A button event carries no position, so motion must have stored one before it. Besides the
 * position and what it hovers, two things outlive an event: the title-bar button pressed and the
 * time of the last title press.
 */
#include "window/wayland-frame/frame-input.h"

#include <cmath>
#include <utility>

namespace window::wayland_frame {

bool FrameInput::motion(const FrameLayout& layout, double x, double y) {
  x_ = x;
  y_ = y;
  const FrameHit next = layout.hit(x, y);
  if (next == hovered_) return false;
  hovered_ = next;
  return true;
}

bool FrameInput::leave() {
  const bool had = hovered_.kind != FrameHit::Kind::Nothing || pressed_.has_value();
  hovered_ = {};
  pressed_.reset();
  // The compositor takes the pointer away for a move: the next press
  // starts anew.
  last_title_press_.reset();
  return had;
}

std::optional<FrameButton> FrameInput::held() const {
  if (pressed_ && hovered_ == FrameHit::on(*pressed_)) return pressed_;
  return std::nullopt;
}

std::optional<FrameAction> FrameInput::button(const FrameLayout& layout, std::uint32_t code,
                                              bool pressed, std::uint32_t time_ms, bool maximized) {
  // Tested afresh, since this layout can differ from the one of the last motion.
  hovered_ = layout.hit(x_, y_);
  if (code == kRightButton) {
    if (!pressed || hovered_.kind != FrameHit::Kind::Title) return std::nullopt;
    return FrameAction{FrameAction::Kind::ShowWindowMenu, ResizeEdge::None,
                       static_cast<std::int32_t>(std::floor(x_)),
                       static_cast<std::int32_t>(std::floor(y_))};
  }
  if (code != kLeftButton) return std::nullopt;
  if (!pressed) {
    // The release ends the press wherever it happens, so a later release without a press finds
    // nothing to act on.
    const auto was = std::exchange(pressed_, std::nullopt);
    if (!was || hovered_ != FrameHit::on(*was)) return std::nullopt;
    switch (*was) {
      case FrameButton::Minimize:
        return FrameAction{FrameAction::Kind::Minimize};
      case FrameButton::Maximize:
        return FrameAction{maximized ? FrameAction::Kind::Unmaximize : FrameAction::Kind::Maximize};
      case FrameButton::Close:
        return FrameAction{FrameAction::Kind::Close};
    }
    return std::nullopt;
  }
  switch (hovered_.kind) {
    case FrameHit::Kind::Nothing:
      return std::nullopt;
    case FrameHit::Kind::Button:
      pressed_ = hovered_.button;
      last_title_press_.reset();
      return std::nullopt;
    case FrameHit::Kind::Edge:
      last_title_press_.reset();
      return FrameAction{FrameAction::Kind::Resize, hovered_.edge};
    case FrameHit::Kind::Title: {
      // Unsigned subtraction survives the wrap of the millisecond counter: presses at 4294967290
      // and 10 are 16 apart. A gap of exactly 400 still counts.
      const bool second = last_title_press_ && time_ms - *last_title_press_ <= kDoubleClickMs;
      if (second) {
        // Forgotten, so that a third press starts a new pair instead of toggling again.
        last_title_press_.reset();
        return FrameAction{maximized ? FrameAction::Kind::Unmaximize : FrameAction::Kind::Maximize};
      }
      last_title_press_ = time_ms;
      return FrameAction{FrameAction::Kind::Move};
    }
  }
  return std::nullopt;
}

}  // namespace window::wayland_frame
