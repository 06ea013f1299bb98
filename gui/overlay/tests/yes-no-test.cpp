/*
 * Tests the yes/no question at three levels: the layout arithmetic, the answer to a single input
 * event, and the whole dialog running on a test screen. The first two call plain functions with
 * tables of cases. The dialog tests start the question on the screen, wait until the button row is
 * drawn, and only then send input or take the screen away.
 */
#include "gui/overlay/yes-no.h"

#include <gtest/gtest.h>

#include "gui/overlay/tests/overlay-screen.h"

namespace gui::overlay {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using testing::OverlayScreen;
using vantile::MouseButtonSet;

TEST(YesNoLayout, PlacesTheBlockInTheMiddle) {
  struct Case {
    std::string_view message;
    std::size_t rows, cols;
    std::size_t x, top, button_row;
    std::string_view text;
  };
  // For 80 columns x is 8 and the wrap width 64. One line in 24 rows gives top (24 - 1 - 2) / 2 =
  // 10 and the buttons at 10 + 1 + 1 = 12; two lines also start at 10, since 20 / 2 is 10, but
  // push the buttons to 13.
  const Case cases[] = {
      {"Really?", 24, 80, 8, 10, 12, "Really?"},
      {"one\ntwo", 24, 80, 8, 10, 13, "one\ntwo"},
      // 10 columns: width 8, the words wrap.
      {"aaaa bbbb cccc", 24, 10, 1, 9, 13, "aaaa\nbbbb\ncccc"},
      // Too short for the block: it starts at the top.
      {"one\ntwo\nthree", 3, 80, 8, 0, 4, "one\ntwo\nthree"},
  };
  for (const Case& c : cases) {
    const YesNoLayout layout = layout_yes_no(c.message, c.rows, c.cols);
    EXPECT_EQ(layout.x, c.x) << c.message;
    EXPECT_EQ(layout.top, c.top) << c.message;
    EXPECT_EQ(layout.button_row, c.button_row) << c.message;
    EXPECT_EQ(layout.text, c.text) << c.message;
  }
}

TEST(YesNoStep, AnswersByKeyAndMouse) {
  // With x at 8 the yes button covers columns 8 to 14, the gap 15 to 22 and the no button 23 to
  // 28, all on row 12. The mouse cases probe both sides of these edges.
  const YesNoLayout layout = layout_yes_no("Really?", 24, 80);
  const auto mouse = [](std::uint16_t x, std::uint16_t y, MouseButtonSet b) {
    return vantile::InputEvent::mouse({x, y, b, Modifiers::NONE});
  };
  const auto key = [](char32_t c, Modifiers m = Modifiers::NONE) {
    return vantile::InputEvent::key(KeyCode::Char(c), m);
  };
  struct Case {
    const char* what;
    vantile::InputEvent event;
    std::optional<bool> answer;
    YesNoButton highlight;
  };
  const Case cases[] = {
      {"y", key('y'), true, YesNoButton::None},
      {"Ctrl+Y", key('Y', Modifiers::CTRL), true, YesNoButton::None},
      {"N", key('N', Modifiers::SHIFT), false, YesNoButton::None},
      {"Escape", key(KeyCode::kEscape), false, YesNoButton::None},
      {"Enter does nothing", key(KeyCode::kEnter), std::nullopt, YesNoButton::None},
      {"hover yes", mouse(8, 12, MouseButtonSet::NONE), std::nullopt, YesNoButton::Yes},
      {"hover last cell of yes", mouse(14, 12, MouseButtonSet::NONE), std::nullopt, YesNoButton::Yes},
      {"hover the gap", mouse(15, 12, MouseButtonSet::NONE), std::nullopt, YesNoButton::None},
      {"hover no", mouse(23, 12, MouseButtonSet::NONE), std::nullopt, YesNoButton::No},
      {"hover past no", mouse(29, 12, MouseButtonSet::NONE), std::nullopt, YesNoButton::None},
      {"left click on yes", mouse(10, 12, MouseButtonSet::BUTTON_LEFT), true, YesNoButton::None},
      {"right click on yes", mouse(10, 12, MouseButtonSet::BUTTON_RIGHT), false, YesNoButton::None},
      {"wheel on yes", mouse(10, 12, MouseButtonSet::WHEEL_VERTICAL), false, YesNoButton::None},
      {"left click on no", mouse(24, 12, MouseButtonSet::BUTTON_LEFT), false, YesNoButton::None},
      {"left click elsewhere", mouse(10, 3, MouseButtonSet::BUTTON_LEFT), false, YesNoButton::None},
      {"a resize redraws", vantile::InputEvent::resize(100, 30), std::nullopt, YesNoButton::None},
  };
  for (const Case& c : cases) {
    // Each case starts without a highlight, so a click, which hands back the highlight it was
    // given, is expected to report None even on a button.
    const YesNoStep step = yes_no_step(layout, YesNoButton::None, c.event);
    EXPECT_EQ(step.answer, c.answer) << c.what;
    EXPECT_EQ(step.highlight, c.highlight) << c.what;
  }
}

TEST(AskYesNo, DrawsTheQuestionHighlightsOnHoverAndAnswers) {
  OverlayScreen screen(24, 80);
  // -1 stands for "not answered yet", so a question that never finishes cannot pass for a yes or a
  // no.
  std::atomic<int> answer = -1;
  screen.start([&](mux::VantileTerminal& t) -> errors::Result<void> {
    auto yes = ask_yes_no("Really kill?   ", t);
    if (!yes) return std::unexpected(yes.error());
    answer = *yes ? 1 : 0;
    return {};
  });
  // Nine blanks come first, eight for x and one from the button's own padding; ten lie between the
  // labels, the gap of eight plus a padding blank on either side.
  ASSERT_TRUE(screen.wait_for_row(12, "         [Y]es          [N]o")) << screen.dump();
  EXPECT_EQ(screen.row(10), "        Really kill?");
  EXPECT_FALSE(screen.reverse_at(8, 12));
  // The pointer is on column 9, yet the cells at 8 and 14 must turn too: the whole button is
  // reversed, not just the cell under the pointer.
  screen.mouse(9, 12, MouseButtonSet::NONE);
  ASSERT_TRUE(test_support::eventually([&] { return screen.reverse_at(8, 12); })) << "yes never highlighted";
  EXPECT_TRUE(screen.reverse_at(14, 12));
  EXPECT_FALSE(screen.reverse_at(23, 12));
  // Enter must leave the question open, so that the Y after it is what gives the answer.
  screen.key(KeyCode::kEnter);
  screen.key('Y', Modifiers::SHIFT);
  ASSERT_TRUE(screen.wait_done());
  EXPECT_EQ(answer.load(), 1);
}

TEST(AskYesNo, AGonePaneAnswersNo) {
  std::atomic<int> answer = -1;
  {
    OverlayScreen screen(24, 80);
    screen.start([&](mux::VantileTerminal& t) -> errors::Result<void> {
      auto yes = ask_yes_no("Really?", t);
      // An error is stored as 2 to keep it apart from a real no, which is 0.
      answer = yes ? (*yes ? 1 : 0) : 2;
      return {};
    });
    // Waiting for the buttons makes sure the pane goes away while the question waits for input,
    // not while it is still being set up.
    ASSERT_TRUE(screen.wait_for_row(12, "         [Y]es          [N]o")) << screen.dump();
  }  // the screen drops its input channel and joins
  EXPECT_EQ(answer.load(), 0);
}

}  // namespace
}  // namespace gui::overlay
