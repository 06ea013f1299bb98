#pragma once

// The connection window's countdown: a line that shows a reason and the time
// left, and fills from the left in reverse video as the time passes. It is
// redrawn at most every 50 ms, and only when its text or the length of the
// filled part changed; at the end it gives way to the reason followed by
// " (done)". A reason too long for the row is cut to fit. Each redraw clears what an earlier, longer one left on the
// line. Input that arrives meanwhile is dropped (a resize has already
// changed the terminal's width, which the next redraw uses), but a key
// press may be asked to end the countdown.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "vantile/error/toolkit-error.h"
#include "vantile/input/input-event.h"
#include "vantile/tty/terminal-device.h"

namespace mux {

// Where the countdown reads the time; the steady clock outside tests.
using CountdownClock = std::function<std::chrono::steady_clock::time_point()>;
CountdownClock steady_countdown_clock();

// The time left as shown in the bar: a whole number of the largest unit
// that fits ("s", "ms", "µs", "ns"), rounded to the nearest.
std::string remaining_time_text(std::chrono::nanoseconds remaining);

// `reason` as shown before `suffix` on one row of `cols` columns: whole
// when both fit before the last column (or the row is too narrow for the
// suffix and one more column), else cut at a cluster and ended with "…". The countdown redraws its own row, which a wrapped line would
// have left, writing each redraw one row further down.
std::string fit_countdown_reason(std::string_view reason, std::string_view suffix, std::size_t cols);

// The text of one redraw: the first `progress` grapheme clusters of
// `text`, padded with spaces to `progress` when the text is shorter, and the
// rest.
struct CountdownBar {
  std::string highlighted;
  std::string plain;
  friend bool operator==(const CountdownBar&, const CountdownBar&) = default;
};
CountdownBar split_countdown_text(std::string_view text, std::size_t progress);

// Whether `event` is a key pressed for its own sake: modifier keys alone
// are not (the Control of a Control+PageUp that switches tabs reaches the
// pane before the window takes the PageUp).
bool is_key_press(const vantile::InputEvent& event);

// What a key pressed during the countdown does.
enum class KeyDuringCountdown { Dropped, EndsIt };

// Runs the countdown on `terminal` for `duration` (nothing drawn but the
// final line when it is under a millisecond). A failed render, size query
// or input poll ends it with that error; with `EndsIt`, a key press ends it
// at once, without the final line.
vantile::ToolkitResult<void> run_countdown(vantile::TerminalDevice& terminal,
                                           std::string_view reason,
                                           std::chrono::nanoseconds duration,
                                           const CountdownClock& clock,
                                           KeyDuringCountdown key = KeyDuringCountdown::Dropped);

}  // namespace mux
