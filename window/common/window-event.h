#pragma once

// The events a window delivers to the GUI's callback, one stream per window,
// the same vocabulary on both back ends. The keyboard sends the raw and
// cooked key events and the dead-key advice; the back ends send the rest.
//
// `event_debug_text` is the form the event trace shows: typed, pasted and
// dropped text never appears in it, only its kind and size.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "input-types/bit-flags.h"
#include "input-types/key-event.h"
#include "input-types/modifiers.h"

namespace window {

// The size of a window's drawable area and the DPI it is shown at.
struct Dimensions {
  std::size_t pixel_width = 0;
  std::size_t pixel_height = 0;
  std::size_t dpi = 0;
  friend bool operator==(const Dimensions&, const Dimensions&) = default;
};

// What the window manager says about a window; the empty set is a normal
// window. Bit 0x01 has no name.
class WindowState : public input_types::BitFlags<WindowState, std::uint8_t> {
 public:
  static constexpr std::uint8_t kKnownBits = 0x3E;

  static const WindowState FULL_SCREEN;
  static const WindowState MAXIMIZED;
  static const WindowState HIDDEN;
  static const WindowState ALWAYS_ON_TOP;
  static const WindowState ALWAYS_ON_BOTTOM;

  // "FULL_SCREEN | MAXIMIZED"; unnamed bits as "0x1"; "(empty)" for none.
  std::string debug_text() const;
};

inline constexpr WindowState WindowState::FULL_SCREEN = WindowState::from_bits(0x02);
inline constexpr WindowState WindowState::MAXIMIZED = WindowState::from_bits(0x04);
inline constexpr WindowState WindowState::HIDDEN = WindowState::from_bits(0x08);
inline constexpr WindowState WindowState::ALWAYS_ON_TOP = WindowState::from_bits(0x10);
inline constexpr WindowState WindowState::ALWAYS_ON_BOTTOM = WindowState::from_bits(0x20);

enum class Appearance : std::uint8_t { Light, Dark, LightHighContrast, DarkHighContrast };
// "Light", "Dark", "LightHighContrast", "DarkHighContrast".
std::string_view appearance_name(Appearance appearance);

// Whether a dead key or compose sequence is in progress, with the preview
// text to show while it is.
struct DeadKeyStatus {
  std::optional<std::string> composing;  // none: nothing is being composed

  static DeadKeyStatus none() { return {}; }
  static DeadKeyStatus composing_with(std::string preview) { return {std::move(preview)}; }
  friend bool operator==(const DeadKeyStatus&, const DeadKeyStatus&) = default;
};

enum class MousePress : std::uint8_t { Left, Right, Middle };

// What happened to the pointer. The sign of the wheel steps is the back
// end's: on X11 button 4 (away from the user) is +5, button 5 is -5.
struct MouseEventKind {
  enum class Type : std::uint8_t { Move, Press, Release, VertWheel, HorzWheel };
  Type type = Type::Move;
  MousePress button = MousePress::Left;  // Press and Release
  std::int16_t steps = 0;                // the wheels

  static MouseEventKind move() { return {}; }
  static MouseEventKind press(MousePress b) { return {Type::Press, b, 0}; }
  static MouseEventKind release(MousePress b) { return {Type::Release, b, 0}; }
  static MouseEventKind vert_wheel(std::int16_t steps) {
    return {Type::VertWheel, MousePress::Left, steps};
  }
  static MouseEventKind horz_wheel(std::int16_t steps) {
    return {Type::HorzWheel, MousePress::Left, steps};
  }
  // "Move", "Press(Left)", "VertWheel(-5)".
  std::string debug_text() const;
  friend bool operator==(const MouseEventKind&, const MouseEventKind&) = default;
};

struct PixelPoint {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The window layer's mouse event; the terminal has one of its own.
struct MouseEvent {
  MouseEventKind kind;
  PixelPoint coords;                          // in the window's client area
  PixelPoint screen_coords;                   // on the screen
  input_types::MouseButtonSet mouse_buttons;  // held after this event
  input_types::Modifiers modifiers;
  // The window system's clock when the event happened, in milliseconds
  // (it wraps every 49 days): click streaks are timed by it, since the GUI
  // may take the event in long after. None for events it did not stamp.
  std::optional<std::uint32_t> time_ms = std::nullopt;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

namespace event {
struct CloseRequested {};
struct Destroyed {};
struct Resized {
  Dimensions dimensions;
  WindowState window_state;
  bool live_resizing = false;  // an interactive resize is in progress
};
struct SetInnerSizeCompleted {};
struct NeedRepaint {
  // The window system lost what the window showed (an Expose): the next
  // frame is drawn and presented whole, not only where it changed.
  bool exposed = false;
};
struct FocusChanged {
  bool focused = false;
};
struct AdviseDeadKeyStatus {
  DeadKeyStatus status;
};
struct MouseLeave {};
struct AppearanceChanged {
  Appearance appearance = Appearance::Light;
};
// A payload handed to the window's callback by NativeWindow::notify; the
// callback knows its type.
struct Notification {
  std::shared_ptr<std::any> payload;
};
struct DraggedFile {
  std::vector<std::string> paths;
};
struct DroppedFile {
  std::vector<std::string> paths;
};
struct DroppedUrl {
  std::vector<std::string> urls;
};
struct DroppedString {
  std::string text;
};
// A key assignment of the configuration for the GUI to perform; opaque here.
struct PerformKeyAssignment {
  std::shared_ptr<const std::any> assignment;
};
struct AdviseModifiersLedStatus {
  input_types::Modifiers modifiers;
  input_types::KeyboardLedState leds;
};
}  // namespace event

using WindowEvent =
    std::variant<event::CloseRequested, event::Destroyed, event::Resized,
                 event::SetInnerSizeCompleted, event::NeedRepaint, event::FocusChanged,
                 event::AdviseDeadKeyStatus, input_types::RawKeyEvent, input_types::KeyEvent,
                 MouseEvent, event::MouseLeave, event::AppearanceChanged, event::Notification,
                 event::DraggedFile, event::DroppedFile, event::DroppedUrl, event::DroppedString,
                 event::PerformKeyAssignment, event::AdviseModifiersLedStatus>;

// The trace form: the variant name and its fields in order; key events as
// their own redacted form, dropped text and paths as their count.
std::string event_debug_text(const WindowEvent& event);

// Hands one event to the window's callback on the GUI thread, before it returns.
using WindowEventSink = std::function<void(WindowEvent)>;

}  // namespace window
