// Keys, modifiers and mouse events as the toolkit receives them.

#include "mux/term-pane/input-conversion.h"

namespace mux {

using input_types::Modifiers;
using vantile::MouseButtonSet;

// Converts modifiers, mouse events and control letters from the GUI into the form the toolkit's
// input events carry. The functions are stateless, and toolkit_mouse relies on
// toolkit_mouse_buttons for its flags.
Modifiers toolkit_modifiers(Modifiers modifiers) {
  return Modifiers::from_bits(static_cast<std::uint16_t>(modifiers.bits() & kToolkitModifierBits));
}

MouseButtonSet toolkit_mouse_buttons(const term::MouseButton& button) {
  using Kind = term::MouseButton::Kind;
  switch (button.kind) {
    case Kind::Left:
      return MouseButtonSet::BUTTON_LEFT;
    case Kind::Middle:
      return MouseButtonSet::BUTTON_MIDDLE;
    case Kind::Right:
      return MouseButtonSet::BUTTON_RIGHT;
    case Kind::WheelUp:
      // A set direction bit means up or left; down and right are told by the axis bit alone.
      return MouseButtonSet::WHEEL_VERTICAL | MouseButtonSet::WHEEL_UP_OR_LEFT;
    case Kind::WheelDown:
      return MouseButtonSet::WHEEL_VERTICAL;
    case Kind::WheelLeft:
      return MouseButtonSet::WHEEL_HORIZONTAL | MouseButtonSet::WHEEL_UP_OR_LEFT;
    case Kind::WheelRight:
      return MouseButtonSet::WHEEL_HORIZONTAL;
    case Kind::None:
      break;
  }
  return MouseButtonSet::NONE;
}

vantile::MouseInput toolkit_mouse(const term::MouseEvent& event) {
  vantile::MouseInput input;
  // Only the low 16 bits survive, so a column of 65537 would become 1.
  input.x = static_cast<std::uint16_t>(event.x);
  input.y = static_cast<std::uint16_t>(event.y);
  input.buttons = toolkit_mouse_buttons(event.button);
  // Copied without the mask that toolkit_modifiers applies.
  input.modifiers = event.modifiers;
  return input;
}

vantile::InputEvent upper_case_control_letter(vantile::InputEvent event) {
  auto* key = event.as_key();
  // The comparison is exact, so CTRL together with SHIFT leaves the key as it is.
  if (key == nullptr || key->modifiers != Modifiers::CTRL) return event;
  if (auto c = key->key.as_char(); c && *c >= U'a' && *c <= U'z') {
    // For "c" this is 99 - 97 + 65 = 67, which is "C".
    key->key = input_types::KeyCode::Char(*c - U'a' + U'A');
  }
  return event;
}

}  // namespace mux
