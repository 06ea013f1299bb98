#pragma once

// The window's animations: blinking text at its two rates and the blinking
// cursor. The cursor's blink starts again from the moment the active
// pane's cursor last moved or changed, so a cursor that moves stays shown.
// Rates and curves come from the configuration and are taken again at
// every reload.
//
//   Animations animations(config, now);
//   animations.note_cursor(pane->get_cursor_position(), now);

#include <chrono>
#include <optional>

#include "config/schema/config.h"
#include "gui/color-ease/color-ease.h"
#include "mux/pane/pane-types.h"

namespace gui::term_window {

struct Animations {
  Animations(const config::Config& config, std::chrono::steady_clock::time_point now);

  // The blink rates and curves of `config`, each starting at `now`.
  void restart(const config::Config& config, std::chrono::steady_clock::time_point now);
  // Restarts the cursor's blink at `now` when `cursor` differs from the
  // one last noted.
  void note_cursor(const mux::StableCursorPosition& cursor,
                   std::chrono::steady_clock::time_point now);

  color_ease::ColorEase cursor_blink;
  color_ease::ColorEase blink;
  color_ease::ColorEase rapid_blink;
  // The active pane's cursor at the last frame, and when it last changed.
  std::optional<mux::StableCursorPosition> last_cursor;
  std::chrono::steady_clock::time_point cursor_changed_at;
};

}  // namespace gui::term_window
