// ESC sequences: character set designation, cursor save and restore, keypad
// modes, index and line functions, line sizes, the alignment test, the tmux
// title and the full reset.

#include <string>
#include <utility>

#include "escape-parser/osc/osc.h"
#include "logging/log.h"
#include "term/cursor-edit/cursor-edit.h"
#include "term/esc-dcs/esc-dcs.h"
#include "term/esc-dcs/screen-resets.h"
#include "term/log-targets.h"
#include "term/osc/osc-dispatch.h"

namespace term {

namespace {

// The cursor's line gets the size flags (all three cleared first).
void set_line_size(TerminalState& state, std::uint16_t flags) {
  // The line is looked up on the active screen, so a size set while the alternate screen is shown
  // leaves the primary screen's lines alone.
  Screen& screen = state.active_screen();
  const VisibleRowIndex row = state.cursor.y;
  // A cursor row outside the screen changes no line. On a 24-row screen rows 0 to 23 get past this
  // test.
  if (row < 0 || static_cast<std::size_t>(row) >= screen.physical_rows()) return;
  surface::Line& line = screen.visible_line_mut(row);
  surface::LineBits bits = line.bits();
  // The bits are read, changed and written back, so flags outside the mask survive. Without the
  // clearing, a line that was a top half and now gets ESC # 4 would carry both height flags at
  // once.
  bits.clear(surface::LineBits::DOUBLE_WIDTH_HEIGHT_MASK);
  bits.set(flags);
  line.set_bits(bits);
  // The stamp makes a size change count as a change of the line, even though no cell was written.
  line.update_seqno(state.seqno);
}

// Closes the title that ESC k opened and applies it. The optional tells the two cases apart: no
// value means no title is open and the terminator does nothing, while an empty string is a title
// too and is passed on.
void end_tmux_title(TerminalState& state) {
  if (!state.titles.tmux_title) return;
  std::string text = std::move(*state.titles.tmux_title);
  // Moving the text out leaves the optional engaged, so it has to be reset as well. This comes
  // before the OSC call, which therefore runs with the collection already closed.
  state.titles.tmux_title.reset();
  state.titles.tmux_title_truncated = false;
  perform_osc(
      state,
      escape_parser::osc::OperatingSystemCommand(
          escape_parser::osc::OperatingSystemCommand::SetIconNameAndWindowTitle{std::move(text)}));
}

}  // namespace

// Turns one parsed ESC sequence into a state change. Simple modes and character sets are written
// here; the rest is handed to the terminal's own methods or to helpers shared with other
// sequences.
void perform_esc(TerminalState& state, const escape_parser::Esc& esc) {
  using escape_parser::EscCode;
  using Bits = surface::LineBits;
  const EscCode* code = esc.code();
  // Null means that the sequence maps to no known code. It must be caught before the switch, which
  // dereferences the pointer.
  if (code == nullptr) {
    if (state.config->log_unknown_escape_sequences()) {
      logging::warn(kTerminalStateLogTarget, "ESC: unhandled {}", esc.debug_string());
    }
    return;
  }
  switch (*code) {
    // Designation only changes what G0 or G1 holds. Which of the two is in use is kept apart in
    // charsets.shift_out, so loading G1 shows no effect until it is shifted in.
    case EscCode::DecLineDrawingG0:
      state.charsets.g0 = CharSet::DecLineDrawing;
      break;
    case EscCode::UkCharacterSetG0:
      state.charsets.g0 = CharSet::Uk;
      break;
    case EscCode::AsciiCharacterSetG0:
      state.charsets.g0 = CharSet::Ascii;
      break;
    case EscCode::DecLineDrawingG1:
      state.charsets.g1 = CharSet::DecLineDrawing;
      break;
    case EscCode::UkCharacterSetG1:
      state.charsets.g1 = CharSet::Uk;
      break;
    case EscCode::AsciiCharacterSetG1:
      state.charsets.g1 = CharSet::Ascii;
      break;
    case EscCode::DecSaveCursorPosition:
      save_cursor(state);
      break;
    case EscCode::DecRestoreCursorPosition:
      restore_cursor(state);
      break;
    case EscCode::DecApplicationKeyPad:
      state.modes.application_keypad = true;
      logging::debug(kTerminalStateLogTarget, "DECKPAM on");
      break;
    case EscCode::DecNormalKeyPad:
      state.modes.application_keypad = false;
      logging::debug(kTerminalStateLogTarget, "DECKPAM off");
      break;
    case EscCode::Index:
      state.index();
      break;
    case EscCode::NextLine:
      state.next_line();
      break;
    case EscCode::HorizontalTabSet:
      state.set_tab_stop_at_cursor();
      break;
    case EscCode::ReverseIndex:
      state.reverse_index();
      break;
    case EscCode::StringTerminator:
      end_tmux_title(state);
      break;
    case EscCode::FullReset:
      full_reset(state);
      break;
    case EscCode::TmuxTitle:
      // An engaged optional is what marks a title as being collected. A second ESC k starts over
      // with an empty string, so the earlier text is lost without being applied.
      state.titles.tmux_title = std::string();
      state.titles.tmux_title_truncated = false;
      break;
    case EscCode::DecDoubleHeightTopHalfLine:
      set_line_size(state, Bits::DOUBLE_WIDTH | Bits::DOUBLE_HEIGHT_TOP);
      break;
    case EscCode::DecDoubleHeightBottomHalfLine:
      set_line_size(state, Bits::DOUBLE_WIDTH | Bits::DOUBLE_HEIGHT_BOTTOM);
      break;
    case EscCode::DecSingleWidthLine:
      // With no flags to set, only the clearing in set_line_size takes effect, which is what makes
      // the line normal again.
      set_line_size(state, Bits::NONE);
      break;
    case EscCode::DecDoubleWidthLine:
      set_line_size(state, Bits::DOUBLE_WIDTH);
      break;
    case EscCode::DecScreenAlignmentDisplay:
      screen_alignment_display(state);
      break;
    // Codes that the parser knows but that have no case above end here and are logged like unknown
    // ones, if the configuration asks for it.
    default:
      if (state.config->log_unknown_escape_sequences()) {
        logging::warn(kTerminalStateLogTarget, "ESC: unhandled {}", esc.debug_string());
      }
      break;
  }
}

}  // namespace term
