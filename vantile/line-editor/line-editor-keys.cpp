// The line editor's own key table, used when the host resolves nothing.

#include "vantile/line-editor/line-editor.h"

namespace vantile {

using input_types::KeyCode;
using input_types::Modifiers;
using input_types::term_keys::KeyEvent;
namespace {

using Kind = EditAction::Kind;
using KeyKind = KeyCode::Kind;

}  // namespace

// Maps an event to an action without looking at the editor's state; apply_action later decides
// what, say, PreviousEntry means during a search.
std::optional<EditAction> LineEditor::default_action(const InputEvent& event) {
  // A paste becomes one insertion, so a line break inside it does not pass through the Enter case
  // and accept the line.
  if (const std::string* text = event.as_paste()) return EditAction::insert_text(1, *text);
  const KeyEvent* key = event.as_key();
  if (key == nullptr) return std::nullopt;
  const Modifiers mods = key->modifiers;

  // Both flags compare the whole modifier set, so Alt with Shift is neither plain nor alt.
  const bool plain = mods == Modifiers::NONE;
  const bool alt = mods == Modifiers::ALT;
  if (auto c = key->key.as_char()) {
    // The keys that type a control character.
    switch (*c) {
      // These characters must be caught before the general insertion below, or they would be typed
      // into the line. With a modifier they give no action.
      case KeyCode::kBackspace:
        if (plain) return EditAction::kill(CursorMove::char_left(1));
        return std::nullopt;
      case KeyCode::kDelete:
        // Delete removes forward and leaves the cursor where it is. With the cursor between b and
        // c in "abc", Backspace leaves "ac" and Delete leaves "ab".
        if (plain) return EditAction::kill_and_move(CursorMove::char_right(1), CursorMove::stay());
        return std::nullopt;
      case KeyCode::kEnter:
        if (plain) return EditAction::of(Kind::Accept);
        return std::nullopt;
      case KeyCode::kTab:
        if (plain) return EditAction::of(Kind::Complete);
        return std::nullopt;
      case KeyCode::kEscape:
        return std::nullopt;
      default:
        break;
    }
    // Shift counts as typing because capitals and many symbols need it.
    if (mods == Modifiers::NONE || mods == Modifiers::SHIFT) return EditAction::insert_char(1, *c);
    if (mods == Modifiers::ALT) {
      if (*c == 'b') return EditAction::move_by(CursorMove::word_left(1));
      if (*c == 'f') return EditAction::move_by(CursorMove::word_right(1));
      // Other Alt characters are dropped here, not inserted without their modifier.
      return std::nullopt;
    }
    if (mods != Modifiers::CTRL) return std::nullopt;
    // The terminal delivers control letters in upper case.
    switch (*c) {
      case 'A':
        return EditAction::move_by(CursorMove::line_start());
      case 'B':
        return EditAction::move_by(CursorMove::char_left(1));
      case 'C':
        return EditAction::of(Kind::Cancel);
      case 'D':
        // Ends the read with an error even when the line holds text; the buffer is not consulted.
        return EditAction::of(Kind::EndOfInput);
      case 'E':
        return EditAction::move_by(CursorMove::line_end());
      case 'F':
        return EditAction::move_by(CursorMove::char_right(1));
      case 'H':
        return EditAction::kill(CursorMove::char_left(1));
      // Control-J and Control-M are the line feed and carriage return codes, hence the same as
      // Enter; Control-H above is likewise the backspace code.
      case 'J':
      case 'M':
        return EditAction::of(Kind::Accept);
      case 'K':
        return EditAction::kill(CursorMove::line_end());
      case 'L':
        return EditAction::of(Kind::Redraw);
      case 'N':
        return EditAction::of(Kind::NextEntry);
      case 'P':
        return EditAction::of(Kind::PreviousEntry);
      case 'R':
        return EditAction::of(Kind::SearchBackward);
      case 'S':
        return EditAction::of(Kind::SearchForward);
      case 'U':
        return EditAction::kill(CursorMove::line_start());
      case 'W':
        return EditAction::kill(CursorMove::word_left(1));
      default:
        return std::nullopt;
    }
  }

  // Reached only by keys that carry no character. A combination not listed breaks out of the
  // switch and ends as no action.
  switch (key->key.kind()) {
    case KeyKind::Home:
      if (plain) return EditAction::move_by(CursorMove::line_start());
      break;
    case KeyKind::End:
      if (plain) return EditAction::move_by(CursorMove::line_end());
      break;
    case KeyKind::LeftArrow:
    // The application variants of the arrows act like the normal ones.
    case KeyKind::ApplicationLeftArrow:
      if (plain) return EditAction::move_by(CursorMove::char_left(1));
      if (alt) return EditAction::move_by(CursorMove::word_left(1));
      break;
    case KeyKind::RightArrow:
    case KeyKind::ApplicationRightArrow:
      if (plain) return EditAction::move_by(CursorMove::char_right(1));
      if (alt) return EditAction::move_by(CursorMove::word_right(1));
      break;
    case KeyKind::UpArrow:
    case KeyKind::ApplicationUpArrow:
      if (plain) return EditAction::of(Kind::PreviousEntry);
      break;
    case KeyKind::DownArrow:
    case KeyKind::ApplicationDownArrow:
      if (plain) return EditAction::of(Kind::NextEntry);
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace vantile
