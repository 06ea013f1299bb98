// The blink animations built from the configuration's rates and curves,
// and the cursor's blink restarting when the cursor moves.

#include "gui/term-window/animations.h"

namespace gui::term_window {

Animations::Animations(const config::Config& config, std::chrono::steady_clock::time_point now)
    : cursor_changed_at(now) {
  restart(config, now);
}

// Leaves `last_cursor` and `cursor_changed_at` alone, so a reload does not count as a cursor
// movement.
void Animations::restart(const config::Config& c, std::chrono::steady_clock::time_point now) {
  cursor_blink = color_ease::ColorEase::from_rate(c.cursor_blink_rate, c.cursor_blink_ease_in,
                                                  c.cursor_blink_ease_out, now);
  blink = color_ease::ColorEase::from_rate(c.text_blink_rate, c.text_blink_ease_in,
                                           c.text_blink_ease_out, now);
  rapid_blink = color_ease::ColorEase::from_rate(
      c.text_blink_rate_rapid, c.text_blink_rapid_ease_in, c.text_blink_rapid_ease_out, now);
}

void Animations::note_cursor(const mux::StableCursorPosition& cursor,
                             std::chrono::steady_clock::time_point now) {
  // An unchanged cursor must keep its old time; setting it on every frame would hold the blink at
  // its start. The first call finds `last_cursor` empty, which equals no position, and so records
  // the cursor.
  if (last_cursor == cursor) return;
  last_cursor = cursor;
  cursor_changed_at = now;
}

}  // namespace gui::term_window
