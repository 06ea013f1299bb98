/*
 * Computes the frame's rectangles from the content size and the metrics, and maps a position back
 * to one of them. The hit test asks the same functions that place the parts and buttons, so what
 * is drawn and what reacts agree. Nothing is cached or changed after construction: a new size,
 * state or set of capabilities takes a new layout.
 */
#include "window/wayland-frame/frame-layout.h"

#include <algorithm>
#include <cmath>

namespace window::wayland_frame {

FrameMetrics FrameMetrics::for_font(double points) {
  FrameMetrics m;
  const double pixels = std::clamp(points, 1.0, 200.0) * 96.0 / 72.0;
  // 12 points are 16 pixels, which gives a bar of 30 and buttons 45 wide; at 1 point the sum is
  // only 16, so the minimum of 24 holds.
  m.title_height = std::max(24, static_cast<std::int32_t>(std::ceil(pixels)) + 14);
  m.button_width = m.title_height * 3 / 2;
  return m;
}

FrameLayout::FrameLayout(std::int32_t content_width, std::int32_t content_height,
                         FrameMetrics metrics, FrameCapabilities capabilities, bool resizable)
    : width_(std::max(content_width, 1)),
      height_(std::max(content_height, 1)),
      metrics_(metrics),
      capabilities_(capabilities),
      resizable_(resizable) {}

FrameRect FrameLayout::part(FramePart part) const {
  const std::int32_t t = metrics_.title_height;
  const std::int32_t m = resizable_ ? metrics_.margin : 0;
  switch (part) {
    case FramePart::Title:
      return {0, -t, width_, t};
    case FramePart::Top:
      // The top and bottom strips take in the corners while the side strips stop at the window's
      // height, so the four never overlap. For 300 × 200 content with the default metrics, the top
      // is {-8, -38, 316, 8} and the left {-8, -30, 8, 230}.
      return {-m, -t - m, width_ + 2 * m, m};
    case FramePart::Bottom:
      return {-m, height_, width_ + 2 * m, m};
    case FramePart::Left:
      return {-m, -t, m, height_ + t};
    case FramePart::Right:
      return {width_, -t, m, height_ + t};
  }
  return {};
}

FrameRect FrameLayout::button(FrameButton which) const {
  // From the right: close, maximize, minimize; a button the compositor
  // does not allow leaves no gap.
  std::int32_t right = width_;
  for (FrameButton b : {FrameButton::Close, FrameButton::Maximize, FrameButton::Minimize}) {
    const bool shown = b == FrameButton::Close ||
                       (b == FrameButton::Maximize && capabilities_.maximize) ||
                       (b == FrameButton::Minimize && capabilities_.minimize);
    if (!shown) {
      if (b == which) return {};
      continue;
    }
    // In a narrow window the buttons shrink from the left: at width 60 and button width 45, close
    // takes 15 to 60, maximize 0 to 15, and minimize gets width 0, which counts as empty.
    const std::int32_t left = std::max(right - metrics_.button_width, 0);
    if (b == which) return {left, -metrics_.title_height, right - left, metrics_.title_height};
    right = left;
  }
  return {};
}

FrameRect FrameLayout::window_geometry() const {
  return {0, -metrics_.title_height, width_, height_ + metrics_.title_height};
}

FrameHit FrameLayout::hit(double x, double y) const {
  const std::int32_t t = metrics_.title_height;
  const std::int32_t c = metrics_.corner;
  if (resizable_) {
    const bool top = y < -t;
    const bool bottom = y >= height_;
    const bool left = x < 0;
    const bool right = x >= width_;
    // Being past one side is not enough, as the strips end at the margin's width; a point farther
    // out falls through and hits nothing.
    const bool in_margin =
        (top || bottom || left || right) &&
        (part(FramePart::Top).contains(x, y) || part(FramePart::Bottom).contains(x, y) ||
         part(FramePart::Left).contains(x, y) || part(FramePart::Right).contains(x, y));
    if (in_margin) {
      // Near a corner along either edge, the diagonal.
      const bool near_top = y < -t + c;
      const bool near_bottom = y >= height_ - c;
      const bool near_left = x < c;
      const bool near_right = x >= width_ - c;
      // At 300 × 200, (-3, 190) is left of the content and below 176, so it resizes from the
      // bottom left. Where the window is narrower than two corner lengths both sides are near, and
      // the order of the tests lets the left one win.
      if ((top && near_left) || (left && near_top)) return FrameHit::at(ResizeEdge::TopLeft);
      if ((top && near_right) || (right && near_top)) return FrameHit::at(ResizeEdge::TopRight);
      if ((bottom && near_left) || (left && near_bottom))
        return FrameHit::at(ResizeEdge::BottomLeft);
      if ((bottom && near_right) || (right && near_bottom)) {
        return FrameHit::at(ResizeEdge::BottomRight);
      }
      if (top) return FrameHit::at(ResizeEdge::Top);
      if (bottom) return FrameHit::at(ResizeEdge::Bottom);
      if (left) return FrameHit::at(ResizeEdge::Left);
      return FrameHit::at(ResizeEdge::Right);
    }
  }
  // The content itself ends here as no hit, since the title's rectangle stops before y = 0.
  if (!part(FramePart::Title).contains(x, y)) return {};
  for (FrameButton b : {FrameButton::Minimize, FrameButton::Maximize, FrameButton::Close}) {
    if (button(b).contains(x, y)) return FrameHit::on(b);
  }
  return FrameHit::title();
}

std::pair<std::int32_t, std::int32_t> content_size_for(std::int32_t width, std::int32_t height,
                                                       const FrameMetrics& metrics) {
  // A configured 300 × 230 with a bar of 30 leaves 300 × 200; a height of 20 gives 1, not -10.
  return {std::max(width, 1), std::max(height - metrics.title_height, 1)};
}

MouseCursor cursor_for(const FrameHit& hit) {
  if (hit.kind != FrameHit::Kind::Edge) return MouseCursor::Default;
  switch (hit.edge) {
    case ResizeEdge::Top:
      return MouseCursor::NResize;
    case ResizeEdge::Bottom:
      return MouseCursor::SResize;
    case ResizeEdge::Left:
      return MouseCursor::WResize;
    case ResizeEdge::Right:
      return MouseCursor::EResize;
    case ResizeEdge::TopLeft:
      return MouseCursor::NwResize;
    case ResizeEdge::TopRight:
      return MouseCursor::NeResize;
    case ResizeEdge::BottomLeft:
      return MouseCursor::SwResize;
    case ResizeEdge::BottomRight:
      return MouseCursor::SeResize;
    case ResizeEdge::None:
      break;
  }
  return MouseCursor::Default;
}

}  // namespace window::wayland_frame
