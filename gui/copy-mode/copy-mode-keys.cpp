// Keys that reach copy mode itself: the character of a pending jump, and
// the editing of the search pattern in search mode.

#include "escape-parser/parser/action.h"
#include "gui/copy-mode/copy-overlay-pane.h"
#include "gui/input-map/input-map.h"
#include "utf8/encode.h"

namespace gui::copy_mode {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using Kind = KeyCode::Kind;

// Feeds key presses to copy mode: key_down gives a waiting jump the key first, and otherwise lets
// edit_pattern_key change the search pattern while it is being edited. The pattern is UTF-8 and
// the edit position a byte offset into it, so the helpers step over continuation bytes (10xxxxxx)
// to keep the offset at the start of a character. Both are changed inside lines_.with_state; the
// bell and the redraw request follow once that callback is done.
std::size_t prev_boundary(const std::string& text, std::size_t pos) {
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
  return pos;
}

std::size_t next_boundary(const std::string& text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  ++pos;
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}

bool is_space_at(const std::string& text, std::size_t pos) {
  return pos < text.size() && (text[pos] == ' ' || text[pos] == '\t');
}

// Skips the blanks just before pos, then the run of non-blanks before them: in "foo bar " from 8
// it stops at 4, and from 4 at 0.
std::size_t word_start_before(const std::string& text, std::size_t pos) {
  while (pos > 0 && is_space_at(text, prev_boundary(text, pos))) pos = prev_boundary(text, pos);
  while (pos > 0 && !is_space_at(text, prev_boundary(text, pos))) pos = prev_boundary(text, pos);
  return pos;
}

std::size_t word_end_after(const std::string& text, std::size_t pos) {
  while (pos < text.size() && is_space_at(text, pos)) pos = next_boundary(text, pos);
  while (pos < text.size() && !is_space_at(text, pos)) pos = next_boundary(text, pos);
  return pos;
}

std::string encoded(char32_t c) {
  std::string out;
  utf8::append(out, c);
  return out;
}

}  // namespace

errors::Result<> CopyOverlayPane::key_down(const KeyCode& key, Modifiers modifiers) const {
  const Modifiers mods = input_map::without_positional(modifiers);
  bool ring = false;
  lines_.with_state([&](LineState& s) {
    const std::optional<PendingJump> jump = mode_.pending_jump;
    // Cleared before the key is looked at, so a key that cannot complete the jump still ends it
    // and the next key is handled normally.
    mode_.pending_jump.reset();
    if (jump) {
      const auto c = key.as_char();
      if (c && (mods == Modifiers::NONE || mods == Modifiers::SHIFT)) {
        mode_.last_jump = LastJump{*c, jump->forward, jump->prev_char};
        perform_jump(s, *c, jump->forward, jump->prev_char, false);
      } else {
        ring = true;
      }
      return;
    }
    if (s.editing_pattern) edit_pattern_key(s, key, mods);
  });
  if (ring) {
    delegate()->perform_actions(
        {escape_parser::Action(escape_parser::Action::Control{escape_parser::ControlCode::Bell})});
  }
  host_->invalidate();
  return {};
}

void CopyOverlayPane::edit_pattern_key(LineState& s, const KeyCode& key, Modifiers mods) const {
  std::string& text = s.pattern;
  std::size_t& pos = mode_.edit_pos;
  // The pattern can be replaced between keys; clamping keeps the byte accesses and text.erase
  // below in range.
  pos = std::min(pos, text.size());
  // Removes the bytes [from, to) and leaves the cursor at from. An empty range, such as Backspace
  // at the start, returns early and so schedules no new search.
  auto erase = [&](std::size_t from, std::size_t to) {
    if (from >= to) return;
    text.erase(from, to - from);
    pos = from;
    schedule_search_after_typing(s);
  };
  const std::optional<char32_t> c = key.as_char();
  if (c && *c == KeyCode::kBackspace) {
    if (mods == Modifiers::NONE) return erase(prev_boundary(text, pos), pos);
    if (mods == Modifiers::ALT) return erase(word_start_before(text, pos), pos);
    if (mods == Modifiers::SUPER) return erase(0, pos);
    return;
  }
  if (c && *c == KeyCode::kDelete) {
    if (mods == Modifiers::NONE) erase(pos, next_boundary(text, pos));
    // Returns under every modifier, so Delete never reaches the text insertion further down.
    return;
  }
  if (c && mods == Modifiers::CTRL) {
    switch (*c) {
      case U'A': case U'a': pos = 0; return;
      case U'B': case U'b': pos = prev_boundary(text, pos); return;
      case U'E': case U'e': pos = text.size(); return;
      case U'F': case U'f': pos = next_boundary(text, pos); return;
      case U'H': case U'h': return erase(prev_boundary(text, pos), pos);
      case U'K': case U'k': return erase(pos, text.size());
      case U'W': case U'w': return erase(word_start_before(text, pos), pos);
      default: return;
    }
  }
  // The lower bound of 0x20 keeps control characters out of the pattern.
  if (c && (mods == Modifiers::NONE || mods == Modifiers::SHIFT) && *c >= 0x20) {
    return insert_into_pattern(s, encoded(*c));
  }
  const bool ctrl = mods == Modifiers::CTRL;
  if (mods != Modifiers::NONE && !ctrl) return;
  switch (key.kind()) {
    case Kind::Home:
      if (!ctrl) pos = 0;
      return;
    case Kind::End:
      if (!ctrl) pos = text.size();
      return;
    case Kind::LeftArrow:
    case Kind::ApplicationLeftArrow:
      pos = ctrl ? word_start_before(text, pos) : prev_boundary(text, pos);
      return;
    case Kind::RightArrow:
    case Kind::ApplicationRightArrow:
      pos = ctrl ? word_end_after(text, pos) : next_boundary(text, pos);
      return;
    default:
      return;
  }
}

}  // namespace gui::copy_mode
