/*
 * Turns window events into the text shown in the event trace. event_debug_text visits the variant,
 * and the DebugText overload for the held type builds the string, calling the small helpers or the
 * nested value's own debug_text for its parts. Nothing here keeps state. User text is reduced to a
 * marker or a size before it reaches the string, so a new overload must do the same.
 */
#include "window/common/window-event.h"

#include <array>

#include <fmt/format.h>

namespace window {
namespace {

// The bits must match the WindowState constants; together they make 0x3E, the class's kKnownBits.
// The array's size is fixed, so a new state needs a larger count as well as a row.
constexpr std::array<input_types::FlagName, 5> kWindowStateNames{{
    {0x02, "FULL_SCREEN"},
    {0x04, "MAXIMIZED"},
    {0x08, "HIDDEN"},
    {0x10, "ALWAYS_ON_TOP"},
    {0x20, "ALWAYS_ON_BOTTOM"},
}};

std::string_view press_name(MousePress press) {
  switch (press) {
    case MousePress::Left:
      return "Left";
    case MousePress::Right:
      return "Right";
    case MousePress::Middle:
      return "Middle";
  }
  // Reached only for a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new enumerator lacks a case.
  return "Left";
}

std::string dimensions_text(const Dimensions& d) {
  return fmt::format("Dimensions {{ pixel_width: {}, pixel_height: {}, dpi: {} }}", d.pixel_width,
                     d.pixel_height, d.dpi);
}

// Only the presence of a preview counts: an empty string that is set still reads as composing.
std::string dead_key_text(const DeadKeyStatus& status) {
  // The preview is typed text.
  return status.composing ? "Composing(<redacted>)" : "None";
}

// std::visit needs an overload for every alternative of WindowEvent, so adding an event type
// without one here fails to compile.
struct DebugText {
  std::string operator()(const event::CloseRequested&) const { return "CloseRequested"; }
  std::string operator()(const event::Destroyed&) const { return "Destroyed"; }
  std::string operator()(const event::Resized& e) const {
    return fmt::format("Resized {{ dimensions: {}, window_state: {}, live_resizing: {} }}",
                       dimensions_text(e.dimensions), e.window_state.debug_text(), e.live_resizing);
  }
  std::string operator()(const event::SetInnerSizeCompleted&) const {
    return "SetInnerSizeCompleted";
  }
  std::string operator()(const event::NeedRepaint&) const { return "NeedRepaint"; }
  std::string operator()(const event::FocusChanged& e) const {
    return fmt::format("FocusChanged({})", e.focused);
  }
  std::string operator()(const event::AdviseDeadKeyStatus& e) const {
    return fmt::format("AdviseDeadKeyStatus({})", dead_key_text(e.status));
  }
  std::string operator()(const input_types::RawKeyEvent& e) const {
    return fmt::format("RawKeyEvent({})", e.debug_text());
  }
  std::string operator()(const input_types::KeyEvent& e) const {
    return fmt::format("KeyEvent({})", e.debug_text());
  }
  // The time is a suffix with its own leading comma, so it vanishes whole when unset. The test is
  // on the optional, not the number: a time of 0 still prints as ", time_ms: 0".
  std::string operator()(const MouseEvent& e) const {
    return fmt::format(
        "MouseEvent(MouseEvent {{ kind: {}, coords: ({}, {}), screen_coords: ({}, {}), "
        "mouse_buttons: {}, modifiers: {}{} }})",
        e.kind.debug_text(), e.coords.x, e.coords.y, e.screen_coords.x, e.screen_coords.y,
        e.mouse_buttons.debug_text(), e.modifiers.debug_text(),
        e.time_ms ? fmt::format(", time_ms: {}", *e.time_ms) : std::string());
  }
  std::string operator()(const event::MouseLeave&) const { return "MouseLeave"; }
  std::string operator()(const event::AppearanceChanged& e) const {
    return fmt::format("AppearanceChanged({})", appearance_name(e.appearance));
  }
  // The payload's type is known only to the callback, so nothing of it is printed. This is a plain
  // literal, not a format string, hence the single braces.
  std::string operator()(const event::Notification&) const { return "Notification(Any { .. })"; }
  std::string operator()(const event::DraggedFile& e) const {
    return fmt::format("DraggedFile([{} paths])", e.paths.size());
  }
  std::string operator()(const event::DroppedFile& e) const {
    return fmt::format("DroppedFile([{} paths])", e.paths.size());
  }
  std::string operator()(const event::DroppedUrl& e) const {
    return fmt::format("DroppedUrl([{} urls])", e.urls.size());
  }
  // The size is in bytes, not characters: a letter that takes two bytes in UTF-8 counts as 2.
  std::string operator()(const event::DroppedString& e) const {
    return fmt::format("DroppedString(<{} bytes>)", e.text.size());
  }
  std::string operator()(const event::PerformKeyAssignment&) const {
    return "PerformKeyAssignment(..)";
  }
  std::string operator()(const event::AdviseModifiersLedStatus& e) const {
    return fmt::format("AdviseModifiersLedStatus({}, {})", e.modifiers.debug_text(),
                       e.leds.debug_text());
  }
};

}  // namespace

std::string WindowState::debug_text() const {
  return input_types::flags_debug_text(bits(), kWindowStateNames, "(empty)");
}

std::string_view appearance_name(Appearance appearance) {
  switch (appearance) {
    case Appearance::Light:
      return "Light";
    case Appearance::Dark:
      return "Dark";
    case Appearance::LightHighContrast:
      return "LightHighContrast";
    case Appearance::DarkHighContrast:
      return "DarkHighContrast";
  }
  return "Light";
}

// Only the field that belongs to the type is read: the button for Press and Release, the steps for
// the wheels. vert_wheel(-5) gives "VertWheel(-5)", and its placeholder Left button never shows.
std::string MouseEventKind::debug_text() const {
  switch (type) {
    case Type::Move:
      return "Move";
    case Type::Press:
      return fmt::format("Press({})", press_name(button));
    case Type::Release:
      return fmt::format("Release({})", press_name(button));
    case Type::VertWheel:
      return fmt::format("VertWheel({})", steps);
    case Type::HorzWheel:
      return fmt::format("HorzWheel({})", steps);
  }
  return "Move";
}

// std::visit throws std::bad_variant_access if the variant is valueless after a failed assignment.
std::string event_debug_text(const WindowEvent& event) { return std::visit(DebugText{}, event); }

}  // namespace window
