/*
 * Puts the terminal back to its defaults for ESC c and fills the screen with a test pattern for
 * ESC # 8. Both take the margins from the size of the active screen through one helper. The full
 * reset first assigns the plain state, then makes each screen active in turn to erase it, since
 * the erase call is given no screen. That order leaves the primary screen active, and its rows are
 * stamped as changed last.
 */
#include "term/esc-dcs/screen-resets.h"

#include "escape-parser/csi/edit.h"
#include "term/cursor-edit/cursor-edit.h"
#include "term/sixel/sixel-color-map.h"

namespace term {

namespace {

void reset_margins(TerminalState& state) {
  const Screen& active = state.active_screen();
  // The ranges start at 0 and exclude their end, so a 24-row screen gives {0, 24}.
  state.top_and_bottom_margins = {0, static_cast<VisibleRowIndex>(active.physical_rows())};
  state.left_and_right_margins = {0, active.physical_cols()};
}

}  // namespace

void full_reset(TerminalState& state) {
  using escape_parser::csi::EraseInDisplay;
  state.pen = cell::CellAttributes();
  state.cursor = CursorPosition();

  state.wrap_next = false;
  state.clear_semantic_attribute_on_newline = false;
  // Replacing the whole struct also resets any mode added to it later.
  state.modes = Modes();
  // Registers defined by earlier images must not colour the next program's.
  state.sixel_color_map = default_sixel_color_map();

  state.kitty.reset();

  state.mouse.last_move.reset();
  state.keyboard.encoding = input_types::term_keys::KeyEncoding::xterm();
  state.keyboard.modify_other_keys.reset();
  state.mouse.buttons.clear();
  state.charsets.g0 = CharSet::Ascii;
  state.charsets.g1 = CharSet::Ascii;
  state.charsets.shift_out = false;

  // Stops return at every eighth column over the active screen's width.
  state.tabs = TabStop::for_columns(state.active_screen().physical_cols(), 8);
  state.palette_override.reset();

  reset_margins(state);
  state.bidi_enabled.reset();
  state.bidi_hint.reset();

  // The version comes from the configuration, not from the stack, whose entries are dropped
  // without being restored.
  state.unicode_version = state.config->unicode_version();
  state.unicode_version_stack.clear();

  // A title still open when ESC c arrives is thrown away, not applied.
  state.titles.tmux_title.reset();
  state.titles.tmux_title_truncated = false;
  // Shown in place of the window title while set: after a reset the window
  // title that programs set is seen again.
  if (state.titles.icon_title) {
    state.titles.icon_title.reset();
    state.raise_alert(Alert::IconTitleChanged{std::nullopt});
  }
  state.progress = Progress::none();
  // Both stacks are named directly, so this does not depend on which screen is active.
  state.screen.primary().keyboard_stack().clear();
  state.screen.alternate().keyboard_stack().clear();

  // The alternate screen goes first so that the reset ends on the primary one, even when the
  // program was on the alternate.
  state.screen.activate_alt_screen(state.seqno);
  erase_in_display(state, EraseInDisplay::EraseDisplay);
  state.screen.activate_primary_screen(state.seqno);
  erase_in_display(state, EraseInDisplay::EraseScrollback);
  erase_in_display(state, EraseInDisplay::EraseDisplay);

  Screen& active = state.active_screen();
  const auto rows = static_cast<VisibleRowIndex>(active.physical_rows());
  // Stamps every visible row, blank ones included, so that the whole screen counts as changed.
  for (VisibleRowIndex row = 0; row < rows; ++row)
    active.visible_line_mut(row).update_seqno(state.seqno);
  state.raise_alert(Alert::PaletteChanged{});
}

void screen_alignment_display(TerminalState& state) {
  Screen& screen = state.active_screen();
  const std::size_t cols = screen.physical_cols();
  const auto rows = static_cast<VisibleRowIndex>(screen.physical_rows());
  // Built with default attributes instead of the pen, so a coloured pen does not tint the pattern;
  // the pen itself is left as it is.
  const cell::Cell e(U'E', cell::CellAttributes());
  for (VisibleRowIndex row = 0; row < rows; ++row) {
    surface::Line& line = screen.visible_line_mut(row);
    // The line is brought to the screen's width first so that the fill covers exactly columns 0 to
    // cols - 1.
    line.resize(cols, state.seqno);
    line.fill_range(0, cols, e, state.seqno);
  }
  reset_margins(state);
  state.cursor = CursorPosition();
  // A pending wrap would send the next character to the second row although
  // the cursor is home.
  state.wrap_next = false;
}

}  // namespace term
