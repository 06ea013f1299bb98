// While a key's answer is on its way from the program, the window runs the
// paint pass of the answer's frame, so that the pass the answer then takes
// finds its code and data at hand; nothing is drawn for the key itself.

#include "gui/term-window/tests/desktop-input-fixture.h"
#include "metrics/capturing-recorder.h"

namespace gui::term_window::testing {
namespace {

class KeyAnswerDesktopTest : public DesktopInputTest {
 protected:
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  hide_mouse_cursor_when_typing = false }\n";
  }
};

TEST_F(KeyAnswerDesktopTest, AKeyForTheProgramRunsAPaintPassAndDrawsNoFrame) {
  auto recorder = std::make_shared<metrics::CapturingRecorder>();
  metrics::ScopedRecorder scope(recorder);
  open_focused_window();
  // A program that reads keys and answers none of them.
  const std::string path = start_raw_reader();
  // The window's first key tells it the keyboard's modifiers and lights,
  // which repaints.
  xdotool({"key", "a"});
  ASSERT_TRUE(turn_until([&] { return read_file(path) == "a"; })) << read_file(path);
  turn_until([] { return false; }, 500ms);
  const auto passes = [&] { return recorder->histogram_samples("paint_pane.lines").size(); };
  const auto frames = [&] { return window()->frame_stats().frames_total; };
  const std::size_t passes_before = passes();
  const auto frames_before = frames();

  xdotool({"key", "b"});
  ASSERT_TRUE(turn_until([&] { return read_file(path) == "ab"; })) << read_file(path);
  turn_until([] { return false; }, 500ms);
  // One for the press; the release awaits no answer.
  EXPECT_EQ(passes(), passes_before + 1) << "paint passes after the key";
  EXPECT_EQ(frames(), frames_before) << "frames drawn for a key without an answer";
}

}  // namespace
}  // namespace gui::term_window::testing
