/*
 * Writes the defaults straight into the terminal state. The margins take their size from the
 * screen active on entry; both screens are then activated in turn to drop their saved cursors,
 * which leaves the primary one showing.
 */
#include "term/reports/soft-reset.h"

namespace term {

void soft_reset(TerminalState& state) {
  state.pen = cell::CellAttributes();

  state.modes.insert = false;
  state.modes.dec_auto_wrap = true;
  state.modes.dec_origin_mode = false;
  state.modes.application_cursor_keys = false;
  state.modes.application_keypad = false;
  state.keyboard.modify_other_keys.reset();

  const Screen& active = state.active_screen();
  // The end is one past the last row: 24 rows give {0, 24}.
  state.top_and_bottom_margins = {0, static_cast<VisibleRowIndex>(active.physical_rows())};
  state.left_and_right_margins = {0, active.physical_cols()};
  state.modes.left_and_right_margin_mode = false;

  // Whichever screen was active, the primary one is afterwards.
  state.screen.activate_alt_screen(state.seqno);
  state.screen.alternate().saved_cursor().reset();
  // Must follow the alternate screen's activation, because the later call decides which screen
  // stays active.
  state.screen.activate_primary_screen(state.seqno);
  state.screen.primary().saved_cursor().reset();

  state.kitty.remove_all_placements(state.kitty_context(), /*delete_data=*/true);

  state.modes.reverse_wraparound_mode = false;
  state.modes.reverse_video_mode = false;
  state.bidi_enabled.reset();
  state.bidi_hint.reset();
  state.charsets.g0 = CharSet::Ascii;
  state.charsets.g1 = CharSet::Ascii;
}

}  // namespace term
