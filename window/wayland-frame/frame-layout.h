#pragma once

// Where the parts of the window's own frame sit and what a pointer position
// on them means. Coordinates are surface units with the origin at the
// content's top-left corner: the title bar lies above the content (negative
// y), the invisible resize margins around both. The xdg window geometry is
// title bar plus content; the margins lie outside it, so that the
// compositor neither counts nor snaps them.
//
//   FrameLayout layout(content_width, content_height, FrameMetrics::for_font(12.0), flags);
//   FrameHit hit = layout.hit(x, y);

#include <array>
#include <cstdint>
#include <optional>

#include "window/common/mouse-cursor.h"

namespace window::wayland_frame {

// The xdg_toplevel resize edges, by their protocol values.
enum class ResizeEdge : std::uint32_t {
  None = 0,
  Top = 1,
  Bottom = 2,
  Left = 4,
  TopLeft = 5,
  BottomLeft = 6,
  Right = 8,
  TopRight = 9,
  BottomRight = 10,
};

enum class FrameButton : std::uint8_t { Minimize, Maximize, Close };

// The surfaces the frame is made of.
enum class FramePart : std::uint8_t { Title, Top, Bottom, Left, Right };
inline constexpr std::array<FramePart, 5> kFrameParts = {
    FramePart::Title, FramePart::Top, FramePart::Bottom, FramePart::Left, FramePart::Right};

struct FrameRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool contains(double px, double py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

struct FrameHit {
  enum class Kind : std::uint8_t { Nothing, Title, Button, Edge };
  Kind kind = Kind::Nothing;
  FrameButton button = FrameButton::Close;
  ResizeEdge edge = ResizeEdge::None;

  static FrameHit title() { return {Kind::Title}; }
  static FrameHit on(FrameButton b) { return {Kind::Button, b}; }
  static FrameHit at(ResizeEdge e) { return {Kind::Edge, FrameButton::Close, e}; }
  friend bool operator==(const FrameHit&, const FrameHit&) = default;
};

struct FrameMetrics {
  std::int32_t title_height = 30;
  std::int32_t button_width = 45;
  // The invisible band outside the window that resizes it.
  std::int32_t margin = 8;
  // How far from a corner, along an edge, the corner's diagonal resize reaches.
  std::int32_t corner = 24;

  // A title bar that fits the title font of `points` points at 96 DPI.
  static FrameMetrics for_font(double points);
};

// What the compositor allows (xdg_toplevel.wm_capabilities); all of it
// when the compositor does not say.
struct FrameCapabilities {
  bool minimize = true;
  bool maximize = true;
  bool window_menu = true;
  friend bool operator==(const FrameCapabilities&, const FrameCapabilities&) = default;
};

class FrameLayout {
 public:
  FrameLayout(std::int32_t content_width, std::int32_t content_height, FrameMetrics metrics,
              FrameCapabilities capabilities, bool resizable);

  // The part's surface: position relative to the content, and size. The
  // margins are empty when the window cannot be resized.
  FrameRect part(FramePart part) const;
  // A title-bar button, in content coordinates; empty when not shown.
  FrameRect button(FrameButton button) const;
  // The xdg window geometry relative to the main surface.
  FrameRect window_geometry() const;
  // What lies under the position.
  FrameHit hit(double x, double y) const;

  const FrameMetrics& metrics() const { return metrics_; }
  std::int32_t content_width() const { return width_; }
  std::int32_t content_height() const { return height_; }

 private:
  std::int32_t width_, height_;
  FrameMetrics metrics_;
  FrameCapabilities capabilities_;
  bool resizable_;
};

// The content size of a window the compositor configured to `width` ×
// `height` (window geometry, frame included), at least 1 × 1.
std::pair<std::int32_t, std::int32_t> content_size_for(std::int32_t width, std::int32_t height,
                                                       const FrameMetrics& metrics);

// The pointer shape over a hit: the edge's resize arrow, else the default.
MouseCursor cursor_for(const FrameHit& hit);

}  // namespace window::wayland_frame
