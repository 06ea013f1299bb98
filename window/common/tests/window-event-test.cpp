// The window events' trace forms and their delivery through a window's sender.

#include "window/common/window-event-sender.h"

#include <vector>

#include <gtest/gtest.h>

#include "test-support/capture-logger.h"

namespace window {
namespace {

// The empty set prints as "(empty)". In the last case 0x03 is 0x02, FULL_SCREEN, plus 0x01, which
// has no name and so comes after the names as a hex remainder instead of being dropped.
TEST(WindowState, DebugText) {
  EXPECT_EQ(WindowState().debug_text(), "(empty)");
  EXPECT_EQ((WindowState::FULL_SCREEN | WindowState::HIDDEN).debug_text(), "FULL_SCREEN | HIDDEN");
  EXPECT_EQ(WindowState::from_bits(0x03).debug_text(), "FULL_SCREEN | 0x1");
}

// Each case pairs an event with its exact trace text, so a change to a field's name, order or
// spacing fails here. The dead-key preview must come out as a fixed marker and "secret" only as
// its length, 6 bytes.
TEST(WindowEvent, DebugTextsKeepTypedAndDroppedTextOut) {
  input_types::KeyEvent key;
  key.key = input_types::KeyCode::Char('s');
  struct Case {
    WindowEvent event;
    std::string text;
  };
  // The two mouse events cover both forms of the optional time: the wheel event has none and
  // prints no time_ms field, while the press carries 4294967295, the largest 32-bit value, which
  // must print unsigned.
  const std::vector<Case> cases = {
      {event::Resized{{800, 600, 96}, WindowState::MAXIMIZED, true},
       "Resized { dimensions: Dimensions { pixel_width: 800, pixel_height: 600, dpi: 96 }, "
       "window_state: MAXIMIZED, live_resizing: true }"},
      {event::FocusChanged{true}, "FocusChanged(true)"},
      {event::AdviseDeadKeyStatus{DeadKeyStatus::composing_with("´")},
       "AdviseDeadKeyStatus(Composing(<redacted>))"},
      {event::AdviseDeadKeyStatus{DeadKeyStatus::none()}, "AdviseDeadKeyStatus(None)"},
      {MouseEvent{
           MouseEventKind::vert_wheel(-5), {3, 4}, {10, 20}, {}, input_types::Modifiers::CTRL},
       "MouseEvent(MouseEvent { kind: VertWheel(-5), coords: (3, 4), screen_coords: (10, 20), "
       "mouse_buttons: NONE, modifiers: CTRL })"},
      {MouseEvent{MouseEventKind::press(MousePress::Right),
                  {3, 4},
                  {10, 20},
                  input_types::MouseButtonSet::RIGHT,
                  {},
                  4294967295u},
       "MouseEvent(MouseEvent { kind: Press(Right), coords: (3, 4), screen_coords: (10, 20), "
       "mouse_buttons: RIGHT, modifiers: NONE, time_ms: 4294967295 })"},
      {event::Notification{std::make_shared<std::any>(1)}, "Notification(Any { .. })"},
      {event::DroppedString{"secret"}, "DroppedString(<6 bytes>)"},
      {event::DroppedFile{{"/a", "/b"}}, "DroppedFile([2 paths])"},
      {event::AppearanceChanged{Appearance::DarkHighContrast},
       "AppearanceChanged(DarkHighContrast)"},
  };
  for (const Case& c : cases) EXPECT_EQ(event_debug_text(c.event), c.text);
  // The search is for the quoted character, since a bare s may well occur in field names. The text
  // is streamed so that a failure shows it.
  EXPECT_EQ(event_debug_text(key).find("'s'"), std::string::npos) << event_debug_text(key);
}

TEST(WindowEventSender, DropsEventsUntilTheWindowIsSetThenTracesAndDelivers) {
  // The test logger lets trace records through.
  auto& logger = test_support::CaptureLogger::instance();
  // The logger is one shared instance, so records left by earlier tests would upset the counts
  // below.
  logger.clear();
  std::vector<std::pair<std::string, NativeWindow>> got;
  // The callback stores the event's text because the event structs have no equality operator to
  // compare with.
  WindowEventSender sender(
      [&](WindowEvent e, const NativeWindow& w) { got.emplace_back(event_debug_text(e), w); });
  sender.dispatch(event::NeedRepaint{});
  EXPECT_TRUE(got.empty());
  // The early event must leave no trace record either, which pins the handle check ahead of the
  // logging.
  EXPECT_TRUE(logger.records_for("window").empty());

  sender.set_window(NativeWindow::x11(7));
  sender.dispatch(event::CloseRequested{});
  // An ASSERT stops the test here on a wrong count, before got[0] could read past the end.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, "CloseRequested");
  EXPECT_EQ(got[0].second, NativeWindow::x11(7));
  const auto records = logger.records_for("window");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].target, "window");
  EXPECT_EQ(records[0].message, "CloseRequested");
}

}  // namespace
}  // namespace window
