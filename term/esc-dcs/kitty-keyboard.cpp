// CSI > u, CSI < u, CSI = u and CSI ? u: the kitty keyboard flag stack of the
// active screen; and the selection of the character path (bidi hint).

#include "term/esc-dcs/kitty-keyboard.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "escape-parser/csi/csi.h"

namespace term {

using escape_parser::csi::Keyboard;
using escape_parser::csi::KittyKeyboardMode;

std::uint16_t current_kitty_keyboard_flags(const Screen& screen) {
  const auto& stack = screen.keyboard_stack();
  // The emptiness test must come first because back() on an empty stack is undefined. An entry of
  // another kind keeps its own meaning in value, so it counts as no flags.
  if (stack.empty() || stack.back().kind != input_types::term_keys::KeyEncoding::Kind::Kitty)
    return 0;
  return stack.back().value;
}

std::uint16_t combine_kitty_keyboard_flags(std::uint16_t current, std::uint16_t given,
                                           KittyKeyboardMode mode) {
  // With current 0b0101 and given 0b0011, AssignAll gives 0b0011, ClearSpecified 0b0100 and
  // SetSpecified 0b0111.
  switch (mode) {
    case KittyKeyboardMode::AssignAll:
      return given;
    case KittyKeyboardMode::ClearSpecified:
      return static_cast<std::uint16_t>(current & ~given);
    case KittyKeyboardMode::SetSpecified:
      // Leaves the switch for the return below, which also serves a mode value outside the
      // enumerators.
      break;
  }
  return static_cast<std::uint16_t>(current | given);
}

void perform_csi_keyboard(CursorScroll& state, AnswerWriter& answers, const Keyboard& keyboard) {
  Screen& screen = state.active_screen();
  // A reference, not a copy: the changes below land in the active screen's own stack.
  auto& stack = screen.keyboard_stack();
  // Checked by set, push and query but not by pop, so a program can still take its entries off
  // after the protocol has been switched off.
  const bool enabled = state.config->enable_kitty_keyboard();
  std::visit(
      [&](const auto& request) {
        using T = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<T, Keyboard::SetKittyState>) {
          if (!enabled) return;
          const auto flags = combine_kitty_keyboard_flags(current_kitty_keyboard_flags(screen),
                                                          request.flags.bits(), request.mode);
          // A set replaces the top entry, whatever its kind, and keeps the depth. On an empty
          // stack there is nothing to replace, so it adds the first entry.
          if (stack.empty()) {
            stack.push_back(input_types::term_keys::KeyEncoding::kitty(flags));
          } else {
            stack.back() = input_types::term_keys::KeyEncoding::kitty(flags);
          }
        } else if constexpr (std::is_same_v<T, Keyboard::PushKittyState>) {
          if (!enabled) return;
          // The new entry builds on the current top: pushing 4 with SetSpecified over 1 stores 5.
          // The flags are worked out before the trimming below touches the stack.
          const auto flags = combine_kitty_keyboard_flags(current_kitty_keyboard_flags(screen),
                                                          request.flags.bits(), request.mode);
          // Makes room before the push. With 128 entries, 128 - 128 + 1 = 1 goes from the front,
          // and the push brings the size back to 128.
          if (stack.size() >= kMaxKittyKeyboardStack) {
            stack.erase(stack.begin(),
                        stack.begin() +
                            static_cast<std::ptrdiff_t>(stack.size() - kMaxKittyKeyboardStack + 1));
          }
          stack.push_back(input_types::term_keys::KeyEncoding::kitty(flags));
        } else if constexpr (std::is_same_v<T, Keyboard::PopKittyState>) {
          // The count comes from the program and may exceed the depth. Without the minimum the
          // unsigned subtraction below would wrap round; with it the stack is just emptied.
          const std::size_t n = std::min<std::size_t>(request.value, stack.size());
          stack.resize(stack.size() - n);
        } else if constexpr (std::is_same_v<T, Keyboard::QueryKittySupport>) {
          // Silence, not a zero answer, is what a program gets while the protocol is off.
          if (!enabled) return;
          (void)answers.write(fmt::format("\x1b[?{}u", current_kitty_keyboard_flags(screen)));
          (void)answers.flush();
        } else if constexpr (std::is_same_v<T, Keyboard::ReportKittyState>) {
          // A report sent by the program means nothing here.
        } else {
          // The condition depends on T, so it fails only when this branch is instantiated: a new
          // alternative in Keyboard stops the build until it gets a branch.
          static_assert(sizeof(T) == 0, "every keyboard function is handled");
        }
      },
      keyboard.value);
}

void perform_select_character_path(CursorScroll& state,
                                   const escape_parser::csi::CSI::SelectCharacterPath& path) {
  using escape_parser::csi::CharacterPath;
  switch (path.path) {
    case CharacterPath::ImplementationDefault:
      // No value means that no direction was requested, which differs from asking for left to
      // right.
      state.bidi_hint.reset();
      break;
    case CharacterPath::LeftToRightOrTopToBottom:
      state.bidi_hint = bidi::ParagraphDirectionHint::LeftToRight;
      break;
    case CharacterPath::RightToLeftOrBottomToTop:
      state.bidi_hint = bidi::ParagraphDirectionHint::RightToLeft;
      break;
  }
}

}  // namespace term
