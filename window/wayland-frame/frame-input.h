#pragma once

// What the pointer does on the window's own frame: which part it hovers
// (for the buttons' highlight and the pointer's shape) and which request a
// press or release makes. A press on the title bar moves the window, a
// second one within the double-click time maximizes or restores it, a
// press on a margin resizes it from that edge, the secondary button on the
// title bar opens the compositor's window menu; a button acts when it is
// released over the button it was pressed on.
//
//   FrameInput input;
//   input.motion(layout, x, y);
//   if (auto action = input.button(layout, kLeftButton, true, time_ms, maximized)) ...

#include <cstdint>
#include <optional>

#include "window/wayland-frame/frame-layout.h"

namespace window::wayland_frame {

// The kernel's codes of the primary and secondary buttons.
inline constexpr std::uint32_t kLeftButton = 0x110;
inline constexpr std::uint32_t kRightButton = 0x111;

struct FrameAction {
  enum class Kind : std::uint8_t {
    Minimize,
    Maximize,
    Unmaximize,
    Close,
    Move,
    Resize,
    ShowWindowMenu
  };
  Kind kind = Kind::Close;
  ResizeEdge edge = ResizeEdge::None;
  // ShowWindowMenu: where, in content coordinates.
  std::int32_t x = 0, y = 0;
  friend bool operator==(const FrameAction&, const FrameAction&) = default;
};

class FrameInput {
 public:
  static constexpr std::uint32_t kDoubleClickMs = 400;

  // The pointer is at (x, y) on the frame; true when what it hovers changed.
  bool motion(const FrameLayout& layout, double x, double y);
  // The pointer left the frame; true when something was hovered or held.
  bool leave();
  // A button changed; the request it makes, if any. `time_ms` is the
  // event's time stamp.
  std::optional<FrameAction> button(const FrameLayout& layout, std::uint32_t code, bool pressed,
                                    std::uint32_t time_ms, bool maximized);

  const FrameHit& hovered() const { return hovered_; }
  // The title-bar button held down, while the pointer is still on it.
  std::optional<FrameButton> held() const;

 private:
  FrameHit hovered_;
  double x_ = 0, y_ = 0;
  std::optional<FrameButton> pressed_;
  std::optional<std::uint32_t> last_title_press_;
};

}  // namespace window::wayland_frame
