// Mouse events reach the program in the report format it chose, and the
// wheel on the alternate screen becomes arrow keys when it chose none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/input/tests/input-test-support.h"

namespace term {
namespace {

using input_types::Modifiers;
using Kind = MouseButton::Kind;

// The column is unsigned but the row is signed, so a row above the screen can be given as a
// negative number. The two zeros are the pixel offsets within the cell.
MouseEvent press(MouseButton button, std::uint64_t x, std::int64_t y,
                 Modifiers modifiers = Modifiers::NONE) {
  return {MouseEventKind::Press, x, y, 0, 0, button, modifiers};
}
// Takes the same arguments as press, so that a pair can be written for one cell. A release is
// reported when the terminal has a press of that button on record.
MouseEvent release(MouseButton button, std::uint64_t x, std::int64_t y,
                   Modifiers modifiers = Modifiers::NONE) {
  return {MouseEventKind::Release, x, y, 0, 0, button, modifiers};
}
// A move names no button itself; a drag takes its button from those the terminal has recorded as
// held. The pixel offsets come last because few rows need them.
MouseEvent move(std::uint64_t x, std::int64_t y, Modifiers modifiers = Modifiers::NONE,
                std::int64_t x_pixel = 0, std::int64_t y_pixel = 0) {
  return {MouseEventKind::Move, x, y, x_pixel, y_pixel, MouseButton::none(), modifiers};
}
// Uses the amount 1, so on the alternate screen the number of arrow keys equals the configured
// wheel speed.
MouseButton wheel(Kind kind) { return MouseButton::wheel(kind, 1); }

// Builds the string from numbers because a report may hold a zero byte, which would end a string
// made from a plain literal.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// One row of the table: the events go to a single terminal in order, and expected is their joined
// output. Rows with columns past 80 widen the screen to 400, since coordinates are clamped to it.
struct MouseCase {
  std::string name;
  std::string setup;  // bytes the program wrote first
  std::vector<MouseEvent> events;
  std::string expected;
  std::size_t cols = 80;
  std::uint8_t wheel_speed = 3;
};

TEST(MouseReporting, ReportsInEachEncoding) {
  const std::string esc_m = "\x1b[M";
  // The default form sends button plus 32, then column and row plus 33: a shift right click at 3,
  // 2 gives 2+4+32, 36 and 35. Column 222 becomes 255, the largest byte, and anything beyond is
  // sent as 0. With 1005, column 300 becomes 333, which is C5 8D in UTF-8. SGR counts cells from 1
  // and adds no 32: ctrl adds 16, so wheel down, 65, becomes 81. Motion adds 32, giving 32 for a
  // left drag and 35 with no button. In pixels, column 3 with offset 4 is 3*10+4+1 = 35; negative
  // offsets count as 0, giving 31.
  const std::vector<MouseCase> cases = {
      // no tracking mode
      {"primary screen: nothing",
       "",
       {press(wheel(Kind::WheelUp), 0, 0), press(MouseButton::left(), 1, 1), move(2, 1),
        release(MouseButton::left(), 2, 1)},
       ""},
      {"alt screen wheel, DECCKM", "\x1b[?1049h\x1b[?1h", {press(wheel(Kind::WheelUp), 5, 5)},
       "\x1bOA\x1bOA\x1bOA"},
      {"alt screen wheel down, speed 2",
       "\x1b[?1049h",
       {press(wheel(Kind::WheelDown), 0, 0)},
       "\x1b[B\x1b[B",
       80,
       2},
      {"alt screen wheel left/right, modifiers dropped",
       "\x1b[?1049h",
       {press(wheel(Kind::WheelLeft), 0, 0, Modifiers::CTRL), press(wheel(Kind::WheelRight), 0, 0)},
       "\x1b[D\x1b[C",
       80,
       1},
      {"alt screen wheel, speed 0", "\x1b[?1049h", {press(wheel(Kind::WheelUp), 0, 0)}, "", 80, 0},
      {"alt screen click: nothing", "\x1b[?1049h", {press(MouseButton::left(), 0, 0)}, ""},
      // default encoding
      {"1000 default click",
       "\x1b[?1000h",
       {press(MouseButton::left(), 0, 0), release(MouseButton::left(), 0, 0)},
       esc_m + bytes({0x20, 0x21, 0x21}) + esc_m + bytes({0x23, 0x21, 0x21})},
      {"1000 default shift right, release drops modifiers",
       "\x1b[?1000h",
       {press(MouseButton::right(), 3, 2, Modifiers::SHIFT),
        release(MouseButton::right(), 3, 2, Modifiers::SHIFT)},
       esc_m + bytes({32 + 2 + 4, 33 + 3, 33 + 2}) + esc_m + bytes({0x23, 33 + 3, 33 + 2})},
      {"1000 on alt screen: wheel is reported, not arrows",
       "\x1b[?1049h\x1b[?1000h",
       {press(wheel(Kind::WheelUp), 0, 0, Modifiers::ALT)},
       esc_m + bytes({64 + 8 + 32, 0x21, 0x21})},
      {"default: column 300 is the byte 0",
       "\x1b[?1000h",
       {press(MouseButton::middle(), 300, 0)},
       esc_m + bytes({0x21, 0x00, 0x21}),
       400},
      {"default: column 222 is the last one carried",
       "\x1b[?1000h",
       {press(MouseButton::left(), 222, 0), press(MouseButton::left(), 223, 0)},
       esc_m + bytes({0x20, 0xFF, 0x21}) + esc_m + bytes({0x20, 0x00, 0x21}),
       400},
      // UTF-8
      {"1005 column 300 in UTF-8",
       "\x1b[?1000h\x1b[?1005h",
       {press(MouseButton::left(), 300, 1)},
       esc_m + bytes({0x20, 0xC5, 0x8D, 0x22}),
       400},
      {"1005 small coordinates as plain bytes",
       "\x1b[?1000h\x1b[?1005h",
       {press(MouseButton::left(), 4, 9), release(MouseButton::left(), 4, 9)},
       esc_m + bytes({0x20, 33 + 4, 33 + 9}) + esc_m + bytes({0x23, 33 + 4, 33 + 9})},
      // SGR
      {"1006 ctrl click",
       "\x1b[?1000h\x1b[?1006h",
       {press(MouseButton::left(), 4, 9, Modifiers::CTRL),
        release(MouseButton::left(), 4, 9, Modifiers::CTRL)},
       "\x1b[<16;5;10M\x1b[<16;5;10m"},
      {"1006 ctrl wheel down", "\x1b[?1000h\x1b[?1006h",
       {press(wheel(Kind::WheelDown), 0, 0, Modifiers::CTRL)}, "\x1b[<81;1;1M"},
      {"1006 wheel right", "\x1b[?1000h\x1b[?1006h", {press(wheel(Kind::WheelRight), 1, 0)},
       "\x1b[<67;2;1M"},
      {"1006 beyond the screen is clamped", "\x1b[?1000h\x1b[?1006h",
       {press(MouseButton::left(), 200, 50)}, "\x1b[<0;80;24M"},
      {"1006 above the screen is row 1", "\x1b[?1000h\x1b[?1006h",
       {press(MouseButton::left(), 2, -3)}, "\x1b[<0;3;1M"},
      {"1000 motion is not reported", "\x1b[?1000h\x1b[?1006h",
       {press(MouseButton::left(), 0, 0), move(1, 0)}, "\x1b[<0;1;1M"},
      {"release without a recorded button", "\x1b[?1000h\x1b[?1006h",
       {release(MouseButton::left(), 0, 0)}, ""},
      {"press of no button is ignored", "\x1b[?1000h\x1b[?1006h",
       {press(MouseButton::none(), 0, 0), release(MouseButton::none(), 0, 0)}, ""},
      {"button pressed before the mode, released after",
       "",
       {press(MouseButton::left(), 0, 0)},
       ""},
      // button-event and any-event motion
      {"1002 drag, once per cell",
       "\x1b[?1002h\x1b[?1006h",
       {move(5, 5), press(MouseButton::left(), 1, 1), move(2, 1), move(2, 1)},
       "\x1b[<0;2;2M\x1b[<32;3;2M"},
      {"1002 drag with the right button",
       "\x1b[?1002h\x1b[?1006h",
       {press(MouseButton::right(), 1, 1), move(1, 2)},
       "\x1b[<2;2;2M\x1b[<34;2;3M"},
      {"1003 motion without and with shift",
       "\x1b[?1003h\x1b[?1006h",
       {move(0, 0), move(1, 0, Modifiers::SHIFT)},
       "\x1b[<35;1;1M\x1b[<39;2;1M"},
      {"1003 default encoding motion", "\x1b[?1003h", {move(0, 0)},
       esc_m + bytes({35 + 32, 0x21, 0x21})},
      {"1003 with 1006: pixel moves in one cell report once",
       "\x1b[?1003h\x1b[?1006h",
       {move(1, 0, Modifiers::NONE, 2, 0), move(1, 0, Modifiers::NONE, 5, 0)},
       "\x1b[<35;2;1M"},
      // SGR pixels (cells are 10 by 20 pixels)
      {"1016 pixel moves in one cell report twice",
       "\x1b[?1003h\x1b[?1016h",
       {move(1, 0, Modifiers::NONE, 2, 0), move(1, 0, Modifiers::NONE, 5, 0)},
       "\x1b[<35;13;1M\x1b[<35;16;1M"},
      {"1016 click with offsets",
       "\x1b[?1000h\x1b[?1016h",
       {MouseEvent{MouseEventKind::Press, 3, 2, 4, 7, MouseButton::left(), Modifiers::NONE},
        MouseEvent{MouseEventKind::Release, 3, 2, -4, -7, MouseButton::left(), Modifiers::NONE}},
       "\x1b[<0;35;48M\x1b[<0;31;41m"},
      {"resetting 1006 goes back to the default encoding",
       "\x1b[?1000h\x1b[?1006h\x1b[?1006l",
       {press(MouseButton::left(), 0, 0)},
       esc_m + bytes({0x20, 0x21, 0x21})},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The height stays at 24, which is where the clamped row in the SGR case comes from.
    auto t = testing::make_input_terminal(c.cols, 24);
    // The speed is read from the shared configuration, so it can be set after the terminal exists.
    t.config->wheel_speed = c.wheel_speed;
    t.feed(c.setup);
    // The output is taken after the last event, so an event that should be dropped shows up as
    // missing bytes in the joined result.
    for (const MouseEvent& event : c.events)
      ASSERT_TRUE(mouse_event(t->input_context(), event).has_value());
    EXPECT_EQ(t.take_answers(), c.expected);
  }
}

// A report format such as 1006 is not a tracking mode: it says how to report, not whether to.
TEST(MouseReporting, ActiveWithAnyTrackingMode) {
  auto t = testing::make_input_terminal();
  EXPECT_FALSE(t->mouse_reporting_active());
  t.feed("\x1b[?1006h");
  EXPECT_FALSE(t->mouse_reporting_active());
  for (const char* mode : {"1000", "1002", "1003"}) {
    t.feed(std::string("\x1b[?") + mode + "h");
    EXPECT_TRUE(t->mouse_reporting_active()) << mode;
    // Each mode is reset before the next is set, so every one is shown to be enough alone.
    t.feed(std::string("\x1b[?") + mode + "l");
    EXPECT_FALSE(t->mouse_reporting_active()) << mode;
  }
}

// Buttons are recorded even while no mode asks for reports. Without that, the release after the
// mode is set would find no matching press and be dropped, as in the table's release without a
// recorded button.
TEST(MouseReporting, ButtonPressedBeforeTheModeIsReleasedAfter) {
  auto t = testing::make_input_terminal();
  ASSERT_TRUE(mouse_event(t->input_context(), press(MouseButton::left(), 0, 0)).has_value());
  t.feed("\x1b[?1000h\x1b[?1006h");
  ASSERT_TRUE(mouse_event(t->input_context(), release(MouseButton::left(), 0, 0)).has_value());
  EXPECT_EQ(t.take_answers(), "\x1b[<0;1;1m");
  // The reported release must also clear the record, or later moves would count as drags.
  EXPECT_TRUE(t->mouse.buttons.empty());
}

TEST(MouseReporting, LosingFocusReleasesHeldButtons) {
  auto t = testing::make_input_terminal();
  t.feed("\x1b[?1000h\x1b[?1006h");
  ASSERT_TRUE(mouse_event(t->input_context(), press(MouseButton::left(), 3, 3)).has_value());
  ASSERT_TRUE(mouse_event(t->input_context(), press(MouseButton::right(), 3, 3)).has_value());
  (void)t.take_answers();
  // After this the terminal may not see the real releases, so it makes them up for the buttons
  // still held.
  t->focus_changed(false);
  // The releases come in the order of the presses and at the first cell, not at 3, 3 where the
  // buttons went down.
  EXPECT_EQ(t.take_answers(), "\x1b[<0;1;1m\x1b[<2;1;1m");
  EXPECT_TRUE(t->mouse.buttons.empty());
}

// A second move to the same cell is normally dropped, as the drag rows of the table show. Here it
// must be reported again.
TEST(MouseReporting, ModeChangeForgetsTheLastMotion) {
  auto t = testing::make_input_terminal();
  t.feed("\x1b[?1003h\x1b[?1006h");
  ASSERT_TRUE(mouse_event(t->input_context(), move(1, 1)).has_value());
  // The mode is already on; setting it once more is enough to forget the last move.
  t.feed("\x1b[?1003h");
  ASSERT_TRUE(mouse_event(t->input_context(), move(1, 1)).has_value());
  EXPECT_EQ(t.take_answers(), "\x1b[<35;2;2M\x1b[<35;2;2M");
}

// Covers both ways a mouse event can write: as a report, and as arrow keys on the alternate
// screen.
TEST(MouseReporting, WriterFailureReachesTheCaller) {
  auto t = testing::make_input_terminal();
  t.feed("\x1b[?1000h\x1b[?1006h");
  ASSERT_TRUE(testing::break_writer(t));
  EXPECT_FALSE(mouse_event(t->input_context(), press(MouseButton::left(), 0, 0)).has_value());
  // The press is still recorded.
  EXPECT_EQ(t->mouse.buttons.size(), 1u);

  // A second terminal is needed because the first one's writer is closed for good. No tracking
  // mode is set on it, so the wheel takes the arrow key path.
  auto alt = testing::make_input_terminal();
  alt.feed("\x1b[?1049h");
  ASSERT_TRUE(testing::break_writer(alt));
  EXPECT_FALSE(mouse_event(alt->input_context(), press(wheel(Kind::WheelUp), 0, 0)).has_value());
}

}  // namespace
}  // namespace term
