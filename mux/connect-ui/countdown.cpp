// Drawing the countdown bar.

#include "mux/connect-ui/countdown.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "cell/cell-attributes.h"
#include "cell/unicode-width.h"
#include "surface/change/change.h"
#include "vantile/line-editor/grapheme.h"

namespace mux {
namespace {

using Clock = std::chrono::steady_clock;

// How long the countdown waits for input between two redraws, at most.
constexpr std::chrono::milliseconds kRedrawInterval{50};

// Compares with the room left before the clock's maximum instead of adding first, so a huge
// duration gives the latest possible time point and not an overflow.
Clock::time_point saturating_deadline(Clock::time_point start, std::chrono::nanoseconds duration) {
  const auto room = Clock::time_point::max() - start;
  if (duration >= room) return Clock::time_point::max();
  return start + std::chrono::duration_cast<Clock::duration>(duration);
}

// a / b rounded to the nearest whole number, for positive a and b.
std::int64_t rounded_quotient(std::int64_t a, std::int64_t b) { return (a + b / 2) / b; }

// Column 0 of the current row: each redraw writes over the one before it.
surface::Change to_line_start() {
  return surface::Change::CursorPosition{surface::AxisPosition::absolute(0),
                                         surface::AxisPosition::relative(0)};
}

// What a longer earlier redraw left after the text goes: a shorter time
// ("99s" after "100s") and the bar's tail once the line reads "(done)".
surface::Change clear_rest_of_line() {
  return surface::Change::ClearToEndOfLine{cell::ColorAttribute::default_color()};
}

cell::CellAttributes reverse_video() {
  cell::CellAttributes attributes;
  attributes.set_reverse(true);
  return attributes;
}

}  // namespace

// Shortens the reason so that it and the suffix fit on one row. With 20 columns and the suffix "
// (5s)", room is 19 and budget 19 - 5 - 1 = 13: up to 13 cells of the reason, one for the ellipsis
// and 5 for the suffix.
std::string fit_countdown_reason(std::string_view reason, std::string_view suffix, std::size_t cols) {
  // The last column stays free: a character written there leaves the
  // cursor waiting to wrap.
  const std::size_t room = cols > 0 ? cols - 1 : 0;
  const std::size_t suffix_width = cell::unicode_column_width(suffix);
  if (cell::unicode_column_width(reason) + suffix_width <= room) return std::string(reason);
  // A row too narrow for the suffix and a cluster has nothing to cut to.
  if (room <= suffix_width + 1) return std::string(reason);
  constexpr std::string_view kEllipsis = "…";
  const std::size_t budget = room - suffix_width - 1;
  const std::vector<std::size_t> boundaries = vantile::grapheme_boundaries(reason);
  std::size_t used = 0;
  std::size_t end = 0;
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
    const auto cluster = reason.substr(boundaries[i], boundaries[i + 1] - boundaries[i]);
    const std::size_t width = cell::grapheme_column_width(cluster);
    // Stops at the first cluster that does not fit, so a character two cells wide can leave one
    // cell of the budget unused.
    if (used + width > budget) break;
    used += width;
    end = boundaries[i + 1];
  }
  return std::string(reason.substr(0, end)) + std::string(kEllipsis);
}

CountdownClock steady_countdown_clock() {
  return [] { return Clock::now(); };
}

// The unit is chosen before rounding: 1,500,000,000 ns gives "2s", while 999,999,999 ns stays in
// milliseconds and gives "1000ms". A negative time counts as zero.
std::string remaining_time_text(std::chrono::nanoseconds remaining) {
  const std::int64_t ns = std::max<std::int64_t>(remaining.count(), 0);
  if (ns >= 1'000'000'000) return fmt::format("{}s", rounded_quotient(ns, 1'000'000'000));
  if (ns >= 1'000'000) return fmt::format("{}ms", rounded_quotient(ns, 1'000'000));
  if (ns >= 1'000) return fmt::format("{}µs", rounded_quotient(ns, 1'000));
  return fmt::format("{}ns", ns);
}

// Cuts between grapheme clusters, never inside one. "abc (2s)" has 8 clusters: progress 3
// highlights "abc" and leaves " (2s)" plain, and progress 10 highlights the whole text plus two
// spaces, which carries the bar on past the end of the text.
CountdownBar split_countdown_text(std::string_view text, std::size_t progress) {
  const std::vector<std::size_t> boundaries = vantile::grapheme_boundaries(text);
  const std::size_t clusters = boundaries.size() - 1;
  CountdownBar bar;
  if (progress >= clusters) {
    bar.highlighted = std::string(text);
    bar.highlighted.append(progress - clusters, ' ');
    return bar;
  }
  bar.highlighted = std::string(text.substr(0, boundaries[progress]));
  bar.plain = std::string(text.substr(boundaries[progress]));
  return bar;
}

bool is_key_press(const vantile::InputEvent& event) {
  const auto* key = event.as_key();
  // Pressing a modifier such as Shift on its own does not count.
  return key != nullptr && !key->key.is_modifier();
}

vantile::ToolkitResult<void> run_countdown(vantile::TerminalDevice& terminal,
                                           std::string_view reason,
                                           std::chrono::nanoseconds duration,
                                           const CountdownClock& clock, KeyDuringCountdown key) {
  duration = std::max(duration, std::chrono::nanoseconds::zero());
  const Clock::time_point deadline = saturating_deadline(clock(), duration);
  const std::int64_t total_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();

  std::optional<CountdownBar> shown;
  // A duration under one millisecond gives total_ms 0: the loop is skipped, which also keeps the
  // division below from dividing by zero, and only the "(done)" line is drawn.
  while (total_ms > 0) {
    const Clock::time_point now = clock();
    if (now >= deadline) break;
    const auto remaining = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
    // Capped at total_ms because a clock that steps back would make the remaining time longer than
    // the whole, and the difference below would turn negative before its cast to unsigned.
    const std::int64_t remaining_ms = std::min(
        std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count(), total_ms);

    // Read again on each pass, so the bar follows a resize.
    auto size = terminal.get_screen_size();
    if (!size) return std::unexpected(std::move(size.error()));
    // Wide enough for any width times any duration in milliseconds.
    const auto progress =
        static_cast<std::size_t>(static_cast<unsigned __int128>(size->cols) *
                                 static_cast<unsigned __int128>(total_ms - remaining_ms) /
                                 static_cast<unsigned __int128>(total_ms));

    const std::string time = fmt::format(" ({})", remaining_time_text(remaining));
    CountdownBar bar = split_countdown_text(
        fit_countdown_reason(reason, time, size->cols) + time, progress);
    // Redraws only when the text or the split has changed; `shown` starts empty, so the first pass
    // draws.
    if (bar != shown) {
      const surface::Change changes[] = {to_line_start(),
                                         surface::Change::AllAttributes{reverse_video()},
                                         surface::Change::text(bar.highlighted),
                                         surface::Change::AllAttributes{cell::CellAttributes()},
                                         surface::Change::text(bar.plain),
                                         clear_rest_of_line()};
      if (auto r = terminal.render(changes); !r) return r;
      shown = std::move(bar);
    }

    const auto wait =
        std::min(std::chrono::duration_cast<std::chrono::milliseconds>(remaining), kRedrawInterval);
    // Serves as the loop's pause and also takes input off the queue: a key that does not end the
    // countdown is dropped here.
    auto event = terminal.poll_input(wait);
    if (!event) return std::unexpected(std::move(event.error()));
    // Ends at once, leaving the bar as last drawn, without the "(done)" line or its line feed.
    if (key == KeyDuringCountdown::EndsIt && *event && is_key_press(**event)) return {};
  }

  auto size = terminal.get_screen_size();
  if (!size) return std::unexpected(std::move(size.error()));
  constexpr std::string_view kDone = " (done)";
  // Needs no attribute change, since each redraw ends with default attributes. The clearing must
  // come before "\r\n", while the cursor is still on the bar's row.
  const surface::Change done[] = {
      to_line_start(),
      surface::Change::text(fit_countdown_reason(reason, kDone, size->cols) + std::string(kDone)),
      clear_rest_of_line(), surface::Change::text("\r\n")};
  return terminal.render(done);
}

}  // namespace mux
