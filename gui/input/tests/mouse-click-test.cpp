// Cell positions, click streaks and gestures, worked out by hand for cells
// of 10 by 20 pixels below a tab bar of 20 pixels and a padding of 5.

#include "gui/input/mouse-click.h"

#include <gtest/gtest.h>

namespace gui::input {
namespace {

using namespace std::chrono_literals;
using window::MouseEvent;
using window::MouseEventKind;
using window::MousePress;

// Follows a mouse event through the steps that give it meaning: pixels become a cell, a press at a
// cell extends or restarts a click streak, and the streak with the event becomes a gesture that a
// binding can match. A separate step turns the event into the form a terminal program receives.
// The functions get what they need as arguments; the click that next_click returns is handed back
// to it for the next press. With the numbers here, cell (0, 0) starts at pixel x = 5 and y = 20 +
// 5 = 25.
MouseGeometry geometry() {
  MouseGeometry g;
  g.cell_width = 10;
  g.cell_height = 20;
  g.padding_left = 5;
  g.padding_top = 5;
  g.first_line_offset = 20;
  return g;
}

TEST(ClickPositionTest, CellsAndOffsetsTable) {
  struct Case {
    std::int32_t x, y;
    bool grabbed;
    ClickPosition want;
  };
  // A wanted position is column, row, then the pixel offsets in x and y. For {31, 50}: 31 - 5 = 26
  // is column 2 with 6 pixels left over, and 50 - 25 = 25 is row 1 with 5 left over. Rounding up
  // to column 3 leaves the offset at 6. Positions before the first cell stay at 0 and keep a
  // negative offset.
  const Case cases[] = {
      // The first pixel row below the tab bar and padding.
      {5, 25, false, {0, 0, 0, 0}},
      // Above it: row 0, a negative offset.
      {5, 10, false, {0, 0, 0, -15}},
      // 60% into column 2: the grabbing program keeps column 2, selection rounds up.
      {31, 50, true, {2, 1, 6, 5}},
      {31, 50, false, {3, 1, 6, 5}},
      // Left of the cells.
      {0, 25, false, {0, 0, -5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " grabbed=" << c.grabbed);
    EXPECT_EQ(click_position({c.x, c.y}, geometry(), c.grabbed), c.want);
  }
}

TEST(ClickStreakTest, SameButtonAndCellWithinHalfASecondCounts) {
  const auto left = mouse_button(MousePress::Left);
  const Instant t0 = Instant{} + 10s;
  const ClickPosition cell{3, 4, 1, 1};
  auto click = next_click(std::nullopt, left, cell, {t0});
  EXPECT_EQ(click.streak, 1u);
  // The second click replaces the first, so the checks below measure from t0 + 500 ms. Their
  // results are not stored, and each starts from the same streak of 2.
  click = next_click(click, left, ClickPosition{3, 4, 7, 9}, {t0 + 500ms});
  EXPECT_EQ(click.streak, 2u) << "pixel offsets do not matter; 500 ms is still in time";
  EXPECT_EQ(next_click(click, left, cell, {t0 + 1100ms}).streak, 1u) << "600 ms later";
  EXPECT_EQ(next_click(click, left, ClickPosition{4, 4, 0, 0}, {t0 + 600ms}).streak, 1u)
      << "one cell to the right";
  EXPECT_EQ(next_click(click, mouse_button(MousePress::Right), cell, {t0 + 600ms}).streak, 1u);
  // The time goes back by 500 ms. If only the size of the gap counted, this would still be in time
  // and give a streak of 3.
  EXPECT_EQ(next_click(click, left, cell, {t0}).streak, 1u) << "an earlier time counts as later";
}

// Three clicks, each timed by the window system's clock where the event has
// its time and by when the GUI took it in; the streak each click reaches.
TEST(ClickStreakTest, TheWindowSystemsClockTimesTheStreakWhereBothClicksHaveIt) {
  const auto left = mouse_button(MousePress::Left);
  const auto right = mouse_button(MousePress::Right);
  const Instant t0 = Instant{} + 10s;
  const ClickPosition cell{3, 4, 1, 1};
  const ClickPosition next_cell{4, 4, 0, 0};
  struct Click {
    config::MouseButton button;
    ClickPosition at;
    std::chrono::milliseconds handled;  // after t0
    // Milliseconds on a 32-bit counter that wraps to 0; empty when the event carries no time.
    std::optional<std::uint32_t> event_ms;
  };
  struct Case {
    const char* what;
    std::vector<Click> clicks;
    std::vector<std::uint64_t> streaks;
  };
  // The last value before the counter returns to 0. In the wrap case the gaps are 99 ms and then
  // 101 ms, as the step from this value to 0 is 1 ms.
  constexpr std::uint32_t kWrap = 0xFFFFFFFFu;
  // In the stall case the event gaps are 400 and 501 ms, so the third click starts anew though all
  // were handled at one instant. In the case with one time missing, both gaps fall back to the
  // handling times: 100 ms counts, 800 ms does not, even though the first and third events are 100
  // ms apart.
  const Case cases[] = {
      {"quick clicks, quickly taken in",
       {{left, cell, 0ms, 1000}, {left, cell, 90ms, 1090}, {left, cell, 180ms, 1180}},
       {1, 2, 3}},
      {"the GUI busy for a second before the third",
       {{left, cell, 0ms, 1000}, {left, cell, 90ms, 1090}, {left, cell, 1300ms, 1180}},
       {1, 2, 3}},
      {"all three taken in at once after a stall",
       {{left, cell, 2000ms, 1000}, {left, cell, 2000ms, 1400}, {left, cell, 2000ms, 1901}},
       {1, 2, 1}},
      {"500 ms on the event clock is still in time",
       {{left, cell, 0ms, 5000}, {left, cell, 0ms, 5500}},
       {1, 2}},
      {"across the clock's wrap",
       {{left, cell, 0ms, kWrap - 99}, {left, cell, 100ms, kWrap}, {left, cell, 200ms, 100}},
       {1, 2, 3}},
      {"an event time before the last one",
       {{left, cell, 0ms, 2000}, {left, cell, 10ms, 1990}},
       {1, 1}},
      {"moved to the next cell", {{left, cell, 0ms, 1000}, {left, next_cell, 90ms, 1090}}, {1, 1}},
      {"another button",
       {{left, cell, 0ms, 1000}, {right, cell, 90ms, 1090}, {left, cell, 180ms, 1180}},
       {1, 1, 1}},
      // A synthetic click has no event time: the GUI's clock decides.
      {"one click without an event time",
       {{left, cell, 0ms, 1000}, {left, cell, 100ms, std::nullopt}, {left, cell, 900ms, 1100}},
       {1, 2, 1}},
      {"none with an event time",
       {{left, cell, 0ms, {}}, {left, cell, 400ms, {}}, {left, cell, 1000ms, {}}},
       {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empty at the start of each case, so that no streak carries over from the case before.
    std::optional<LastMouseClick> last;
    std::vector<std::uint64_t> streaks;
    for (const Click& click : c.clicks) {
      last = next_click(last, click.button, click.at, {t0 + click.handled, click.event_ms});
      streaks.push_back(last->streak);
    }
    EXPECT_EQ(streaks, c.streaks);
  }
}

MouseEvent event_of(MouseEventKind kind) {
  MouseEvent e;
  e.kind = kind;
  return e;
}

TEST(MouseTriggerTest, GesturesOfPressesDragsAndWheels) {
  using T = config::MouseEventTrigger::Kind;
  using B = config::MouseButton::Kind;
  // The gestures below take their count of 2 from this click; the events themselves carry no
  // count.
  LastMouseClick click{mouse_button(MousePress::Left), {}, Instant{}, 2};
  const std::vector<MousePress> held{MousePress::Left};

  auto down = mouse_trigger(event_of(MouseEventKind::press(MousePress::Left)), click, held);
  ASSERT_TRUE(down);
  EXPECT_EQ(*down, (config::MouseEventTrigger{T::Down, 2, {B::Left, 0}}));
  auto up = mouse_trigger(event_of(MouseEventKind::release(MousePress::Left)), click, {});
  EXPECT_EQ(*up, (config::MouseEventTrigger{T::Up, 2, {B::Left, 0}}));
  auto drag = mouse_trigger(event_of(MouseEventKind::move()), click, held);
  EXPECT_EQ(*drag, (config::MouseEventTrigger{T::Drag, 2, {B::Left, 0}}));
  // A move is a drag only while a button is held; with none held there is no gesture to bind.
  EXPECT_FALSE(mouse_trigger(event_of(MouseEventKind::move()), click, {}));
  EXPECT_FALSE(mouse_trigger(event_of(MouseEventKind::press(MousePress::Right)), click, held))
      << "a press of another button than the streak's";

  // A wheel needs no earlier click and counts as a streak of 1. The sign picks the direction and
  // the size is kept as the steps: 3 is WheelUp by 3, a horizontal -2 is WheelRight by 2, and 0
  // gives no gesture.
  auto wheel = mouse_trigger(event_of(MouseEventKind::vert_wheel(3)), std::nullopt, {});
  EXPECT_EQ(*wheel, (config::MouseEventTrigger{T::Down, 1, config::MouseButton::wheel(B::WheelUp, 3)}));
  auto back = mouse_trigger(event_of(MouseEventKind::vert_wheel(-1)), std::nullopt, {});
  EXPECT_EQ(back->button.kind, B::WheelDown);
  auto right = mouse_trigger(event_of(MouseEventKind::horz_wheel(-2)), std::nullopt, {});
  EXPECT_EQ(right->button, config::MouseButton::wheel(B::WheelRight, 2));
  EXPECT_FALSE(mouse_trigger(event_of(MouseEventKind::vert_wheel(0)), std::nullopt, {}));
}

TEST(TerminalMouseEventTest, WheelsArePressesAndMovesCarryTheOneHeldButton) {
  using K = term::MouseButton::Kind;
  const ClickPosition at{7, 2, 3, 4};
  auto wheel = terminal_mouse_event(event_of(MouseEventKind::vert_wheel(3)), at);
  EXPECT_EQ(wheel.kind, term::MouseEventKind::Press);
  EXPECT_EQ(wheel.button, term::MouseButton::wheel(K::WheelUp, 3));
  EXPECT_EQ(wheel.x, 7u);
  EXPECT_EQ(wheel.y, 2);

  MouseEvent move = event_of(MouseEventKind::move());
  move.mouse_buttons = input_types::MouseButtonSet::LEFT;
  EXPECT_EQ(terminal_mouse_event(move, at).button, term::MouseButton::left());
  // A terminal move names a single button, so two held at once are reported as none.
  move.mouse_buttons = input_types::MouseButtonSet::LEFT | input_types::MouseButtonSet::RIGHT;
  EXPECT_EQ(terminal_mouse_event(move, at).button, term::MouseButton::none());
}

}  // namespace
}  // namespace gui::input
