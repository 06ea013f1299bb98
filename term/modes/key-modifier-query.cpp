#include "term/modes/key-modifier-query.h"

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace term {

namespace {

using escape_parser::csi::XtermKeyModifierResource;

// The key encoder writes modified cursor and function keys as CSI 1 ; m A
// and CSI n ; m ~ (level 2) and never changes the keyboard's own keys.
std::int64_t level_of(const TerminalState& state, XtermKeyModifierResource resource) {
  switch (resource) {
    case XtermKeyModifierResource::Keyboard:
      return 0;
    case XtermKeyModifierResource::CursorKeys:
    case XtermKeyModifierResource::FunctionKeys:
      return 2;
    case XtermKeyModifierResource::OtherKeys:
      return state.keyboard.modify_other_keys.value_or(0);
  }
  return 0;
}

}  // namespace

void answer_xterm_key_mode_query(TerminalState& state, XtermKeyModifierResource resource) {
  // Programs (vim) wait for this answer, and read what is typed meanwhile.
  (void)state.write_answer(
      fmt::format("\x1b[>{};{}m", static_cast<unsigned>(resource), level_of(state, resource)));
  (void)state.flush_answers();
}

}  // namespace term
