// The countdown on a scripted terminal with a clock that moves 50 ms per
// input poll: what each redraw shows, that the bar only grows, when nothing
// is redrawn, the final line, and the failures that end it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mux/connect-ui/countdown.h"
#include "mux/connect-ui/tests/scripted-terminal.h"

namespace mux::testing {
namespace {

using namespace std::chrono_literals;
using surface::Change;

// The highlighted and plain text of a bar redraw.
CountdownBar bar_of(const std::vector<Change>& changes) {
  // A bar redraw is six changes in a fixed order: cursor to column 0 of the same row, reverse
  // video on, the filled text, attributes back to default, the unfilled text, and a clear of the
  // rest of the row.
  EXPECT_EQ(changes.size(), 6u);
  // EXPECT_EQ records a failure but carries on, so this return keeps the indexing below within
  // bounds when the count is wrong. The caller then compares against an empty bar.
  if (changes.size() != 6) return {};
  cell::CellAttributes reverse;
  reverse.set_reverse(true);
  EXPECT_EQ(changes[0], Change(Change::CursorPosition{surface::AxisPosition::absolute(0),
                                                      surface::AxisPosition::relative(0)}));
  EXPECT_EQ(changes[1], Change(Change::AllAttributes{reverse}));
  EXPECT_EQ(changes[3], Change(Change::AllAttributes{cell::CellAttributes()}));
  EXPECT_EQ(changes[5], Change(Change::ClearToEndOfLine{cell::ColorAttribute::default_color()}));
  return {changes[2].get<Change::Text>()->text, changes[4].get<Change::Text>()->text};
}

// Unlike a bar, the final line changes no attributes, and it ends with a line break so that
// whatever is drawn next starts on a fresh row.
std::vector<Change> done_line(const std::string& reason) {
  return {Change(Change::CursorPosition{surface::AxisPosition::absolute(0),
                                        surface::AxisPosition::relative(0)}),
          Change::text(reason + " (done)"),
          Change(Change::ClearToEndOfLine{cell::ColorAttribute::default_color()}),
          Change::text("\r\n")};
}

TEST(CountdownTest, RemainingTimeIsAWholeNumberOfTheLargestUnit) {
  struct Case {
    std::chrono::nanoseconds remaining;
    std::string text;
  };
  // The unit is chosen first and the count is then rounded to the nearest whole, halves upwards:
  // 119400ms gives 119s and 119600ms gives 120s, while 1500us gives 2ms. Because the choice comes
  // before the rounding, 999ms stays in milliseconds.
  const std::vector<Case> cases = {
      {120s, "120s"},   {119400ms, "119s"}, {119600ms, "120s"}, {1s, "1s"},
      {999ms, "999ms"}, {1500us, "2ms"},    {1ms, "1ms"},       {500us, "500µs"},
      {1499ns, "1µs"},  {12ns, "12ns"},     {0ns, "0ns"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(remaining_time_text(c.remaining), c.text) << c.remaining.count() << "ns";
  }
}

TEST(CountdownTest, SplitCountsGraphemeClustersAndPadsWithSpaces) {
  struct Case {
    std::string text;
    std::size_t progress;
    CountdownBar bar;
  };
  // Progress counts clusters, not bytes or code points: "e" with its combining accent is one step,
  // so a progress of 1 highlights both code points together. Progress past the end of the text is
  // made up with spaces, three of them for "abc" at 6.
  const std::vector<Case> cases = {
      {"abcdef", 0, {"", "abcdef"}},     {"abcdef", 2, {"ab", "cdef"}},
      {"abcdef", 6, {"abcdef", ""}},     {"abc", 6, {"abc   ", ""}},
      {"e\u0301x", 1, {"e\u0301", "x"}}, {"", 2, {"  ", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split_countdown_text(c.text, c.progress), c.bar) << c.text << " " << c.progress;
  }
}

TEST(CountdownTest, AReasonTooLongForTheRowIsCutToFitBeforeItsLastColumn) {
  struct Case {
    std::string reason;
    std::size_t cols;
    std::string shown;
  };
  // The suffix " (10s)" takes 6 columns and one column stays free, so 16 columns leave 16 - 6 - 1
  // = 9 for the reason: eight letters and the ellipsis. At 15 columns the Japanese text has 8, of
  // which the ellipsis takes one; three wide clusters use 6 and a fourth would need 8, so the
  // result is the same as at 14.
  const std::vector<Case> cases = {
      {"waiting", 80, "waiting"},
      {"abcdefghij", 16, "abcdefgh…"},  // 10 + " (10s)" would fill all 16
      {"abcdefghij", 15, "abcdefg…"},
      {"abcdefghij", 17, "abcdefghij"},
      {"日本語のテキスト", 14, "日本語…"},  // wide clusters are not split
      {"日本語のテキスト", 15, "日本語…"},
      {"e\u0301e\u0301e\u0301e\u0301", 10, "e\u0301e\u0301…"},
      {"abc", 6, "abc"},                 // no room for a cluster and the suffix
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_countdown_reason(c.reason, " (10s)", c.cols), c.shown) << c.reason << " in " << c.cols;
  }
}

TEST(CountdownTest, ALongReasonStaysOnItsRow) {
  FakeClock clock;
  ScriptedTerminal terminal(clock);
  terminal.size.cols = 30;
  const std::string reason = "client disconnected (read: Connection reset by peer); will reconnect";
  ASSERT_TRUE(run_countdown(terminal, reason, 1s, clock.clock()).has_value());
  ASSERT_GE(terminal.renders.size(), 2u);
  const CountdownBar first = bar_of(terminal.renders.front());
  // The suffix " (1s)" takes 5 of the 30 columns and one stays free, which leaves 24: 23
  // characters of the reason and the ellipsis.
  EXPECT_EQ(first.highlighted + first.plain, "client disconnected (re… (1s)");
  // The reason is cut again for the suffix at hand. " (done)" is two columns longer than " (1s)",
  // so two more characters of the reason go.
  EXPECT_EQ(terminal.renders.back(), done_line("client disconnected (…"));
}

TEST(CountdownTest, TwoSecondsInEightyColumnsFillTheLineThenEndDone) {
  FakeClock clock;
  ScriptedTerminal terminal(clock);
  ASSERT_TRUE(run_countdown(terminal, "waiting", 2s, clock.clock()).has_value());

  ASSERT_GE(terminal.renders.size(), 3u);
  EXPECT_EQ(bar_of(terminal.renders.front()), (CountdownBar{"", "waiting (2s)"}));
  EXPECT_EQ(terminal.renders.back(), done_line("waiting"));

  std::size_t previous = 0;
  // The last render is the final line, which bar_of would reject, so the loop stops one short of
  // it.
  for (std::size_t i = 0; i + 1 < terminal.renders.size(); ++i) {
    CountdownBar bar = bar_of(terminal.renders[i]);
    // The size is in bytes. It equals the number of filled columns here because the reason, the
    // times shown and the padding are all ASCII.
    const std::size_t filled = bar.highlighted.size();
    EXPECT_GE(filled, previous) << "redraw " << i;
    previous = filled;
  }
  // 50 ms before the end: 78 of 80 columns, the text and spaces after it.
  CountdownBar last = bar_of(terminal.renders[terminal.renders.size() - 2]);
  // At 1950 of 2000 ms the filled part is 80 * 1950 / 2000 = 78 columns: 14 for "waiting (50ms)"
  // and 64 spaces.
  EXPECT_EQ(last, (CountdownBar{"waiting (50ms)" + std::string(64, ' '), ""}));
}

TEST(CountdownTest, RedrawsOnlyWhenTheTextOrTheFilledPartChanges) {
  FakeClock clock;
  ScriptedTerminal terminal(clock);
  terminal.size.cols = 4;
  ASSERT_TRUE(run_countdown(terminal, "r", 2s, clock.clock()).has_value());
  // 40 turns of 50 ms. The first second shows "(2s)" and "(1s)" while the
  // filled part grows by one column every 500 ms: 4 different bars. The
  // last second's text changes every turn: 19 more. Then the final line.
  EXPECT_EQ(terminal.polls, 40);
  // The first four bars come at 0 ms, at 500 ms (one column filled), at 550 ms (the text turns to
  // "1s") and at 1000 ms (two columns filled). 4 + 19 + 1 makes 24.
  EXPECT_EQ(terminal.renders.size(), 24u);
  for (std::size_t i = 1; i + 1 < terminal.renders.size(); ++i) {
    EXPECT_NE(bar_of(terminal.renders[i]), bar_of(terminal.renders[i - 1])) << "redraw " << i;
  }
}

TEST(CountdownTest, UnderAMillisecondDrawsOnlyTheFinalLine) {
  // The whole list of renders is compared, not just its last entry, so a bar drawn before the
  // final line would fail the test. The negative duration has to end at once, just like zero.
  for (auto duration : {std::chrono::nanoseconds(999us), std::chrono::nanoseconds(0),
                        std::chrono::nanoseconds(-5s)}) {
    FakeClock clock;
    ScriptedTerminal terminal(clock);
    ASSERT_TRUE(run_countdown(terminal, "quick", duration, clock.clock()).has_value());
    EXPECT_EQ(terminal.renders, (std::vector<std::vector<Change>>{done_line("quick")}));
    EXPECT_EQ(terminal.polls, 0);
  }
}

TEST(CountdownTest, AResizeTakesEffectAtTheNextRedraw) {
  FakeClock clock;
  ScriptedTerminal terminal(clock);
  terminal.size.cols = 10;
  // A hook replaces the terminal's default answer, which would have moved the clock, so it has to
  // advance the clock itself. Without that no time would pass and the countdown would not reach
  // its end.
  terminal.on_poll = [&](std::optional<std::chrono::milliseconds> wait)
      -> vantile::ToolkitResult<std::optional<vantile::InputEvent>> {
    clock.advance(*wait);
    // The terminal counts a poll before it calls the hook, so this is the 20th turn and the clock
    // stands at 20 * 50 ms = 1 s.
    if (terminal.polls == 20) {  // half way
      terminal.size.cols = 40;
      return std::optional(vantile::InputEvent::resize(40, 24));
    }
    return std::optional<vantile::InputEvent>();
  };
  ASSERT_TRUE(run_countdown(terminal, "r", 2s, clock.clock()).has_value());
  std::size_t widest = 0;
  for (std::size_t i = 0; i + 1 < terminal.renders.size(); ++i) {
    widest = std::max(widest, bar_of(terminal.renders[i]).highlighted.size());
  }
  // A row of 10 columns can't have more than 10 filled, so a wider bar shows that the new width
  // was used.
  EXPECT_GT(widest, 10u);
}

TEST(CountdownTest, FailuresOfDrawingOrPollingEndIt) {
  {
    FakeClock clock;
    ScriptedTerminal terminal(clock);
    // The first bar is accepted and recorded, and the second render is refused, so the error comes
    // from a redraw in the middle of the countdown.
    terminal.fail_renders_after = 1;
    auto result = run_countdown(terminal, "r", 2s, clock.clock());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().display(), "render refused");
  }
  {
    FakeClock clock;
    ScriptedTerminal terminal(clock);
    terminal.on_poll = [](std::optional<std::chrono::milliseconds>)
        -> vantile::ToolkitResult<std::optional<vantile::InputEvent>> {
      return std::unexpected(vantile::ToolkitError("no input"));
    };
    auto result = run_countdown(terminal, "r", 2s, clock.clock());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().display(), "no input");
    // The single render is the first bar, which is drawn before the first poll.
    EXPECT_EQ(terminal.renders.size(), 1u) << "no final line after a failure";
  }
}

}  // namespace
}  // namespace mux::testing
