#pragma once

// The kitty keyboard protocol's stack of flags, one per screen, and the
// character path.

#include <cstddef>
#include <cstdint>

#include "escape-parser/csi/csi.h"
#include "escape-parser/csi/keyboard.h"
#include "term/screen/screen.h"
#include "term/terminal/answer-writer.h"
#include "term/terminal/cursor-scroll.h"

namespace term {

// A push never leaves more entries than this; the oldest one makes room.
inline constexpr std::size_t kMaxKittyKeyboardStack = 128;

// The flags of the top entry when it is a kitty entry, else 0.
std::uint16_t current_kitty_keyboard_flags(const Screen& screen);

// F for AssignAll, C without F's bits for ClearSpecified, C with F's bits
// for any other mode.
std::uint16_t combine_kitty_keyboard_flags(std::uint16_t current, std::uint16_t given,
                                           escape_parser::csi::KittyKeyboardMode mode);

// CSI > u, CSI < u, CSI = u and CSI ? u on the active screen's stack; the
// query answers when the configuration enables the protocol.
void perform_csi_keyboard(CursorScroll& state, AnswerWriter& answers,
                          const escape_parser::csi::Keyboard& keyboard);
// The character path sets the terminal's bidi direction hint.
void perform_select_character_path(CursorScroll& state,
                                   const escape_parser::csi::CSI::SelectCharacterPath& path);

}  // namespace term
