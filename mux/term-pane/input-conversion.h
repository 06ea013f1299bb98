#pragma once

// What the GUI hands an in-process pane becomes a toolkit input event for
// the code that draws in it: modifiers lose their left/right and
// enhanced-key bits, mouse buttons become the toolkit's button flags, and a
// control letter arrives in upper case, as a real terminal's input decoder
// would deliver it.

#include <cstdint>

#include "input-types/modifiers.h"
#include "term/terminal/mouse-event.h"
#include "vantile/input/input-event.h"

namespace mux {

// SHIFT, ALT, CTRL, SUPER, LEADER and the bits above ENHANCED_KEY.
inline constexpr std::uint16_t kToolkitModifierBits = 0xE09F;

input_types::Modifiers toolkit_modifiers(input_types::Modifiers modifiers);

// Left 0x02, right 0x04, middle 0x08; the wheels set their axis bit, and
// up and left also the positive-direction bit. The wheel amount is dropped.
vantile::MouseButtonSet toolkit_mouse_buttons(const term::MouseButton& button);

// The cell position truncated to 16 bits, the buttons and the modifiers; the
// pixel offsets and the kind are dropped, so a release carries the buttons
// of its press.
vantile::MouseInput toolkit_mouse(const term::MouseEvent& event);

// A key "a" to "z" with exactly CTRL becomes "A" to "Z" with CTRL; every
// other event is returned unchanged.
vantile::InputEvent upper_case_control_letter(vantile::InputEvent event);

}  // namespace mux
