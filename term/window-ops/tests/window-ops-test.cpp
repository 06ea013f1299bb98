#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "term/reports/tests/answers-test-support.h"

namespace term {
namespace {

using testing::answer_to;
using testing::make_reports_terminal;

TEST(WindowOps, SizeReportsOfAnEightHundredBySixHundredTerminal) {
  auto r = make_reports_terminal(80, 30);  // 800x600 pixels
  EXPECT_EQ(answer_to(r.t, "\x1b[14t"), "\x1b[4;600;800t");
  EXPECT_EQ(answer_to(r.t, "\x1b[16t"), "\x1b[6;20;10t");
  EXPECT_EQ(answer_to(r.t, "\x1b[18t"), "\x1b[8;30;80t");
}

TEST(WindowOps, ReportsFollowAResize) {
  auto r = make_reports_terminal(80, 24);
  TerminalSize size;
  size.cols = 100;
  size.rows = 40;
  size.pixel_width = 1000;
  size.pixel_height = 600;
  r.t->resize(size);
  EXPECT_EQ(answer_to(r.t, "\x1b[14t"), "\x1b[4;600;1000t");
  EXPECT_EQ(answer_to(r.t, "\x1b[16t"), "\x1b[6;15;10t");
  EXPECT_EQ(answer_to(r.t, "\x1b[18t"), "\x1b[8;40;100t");
}

TEST(WindowOps, TitleIsReportedOnlyWhenEnabled) {
  auto r = make_reports_terminal();
  r.t->titles.title = "my title";
  EXPECT_EQ(answer_to(r.t, "\x1b[21t"), "");
  r.config->title_reporting = true;
  EXPECT_EQ(answer_to(r.t, "\x1b[21t"), "\x1b]lmy title\x1b\\");
}

TEST(WindowOps, OperationsThatNeedTheWindowChangeNothing) {
  auto r = make_reports_terminal();
  r.t->titles.title = "same";
  EXPECT_EQ(answer_to(r.t,
                      "\x1b[1t\x1b[2t\x1b[3;10;10t\x1b[4;100;100t\x1b[8;10;10t\x1b[9;1t"
                      "\x1b[11t\x1b[13t\x1b[15t\x1b[19t\x1b[20t"),
            "");
  EXPECT_EQ(r.t->get_title(), "same");
  EXPECT_EQ(r.t->active_screen().physical_cols(), 80u);
}

// Full-screen programs push the titles on entry and pop them on exit
// (xterm-256color's smcup and rmcup): the titles from before come back, with
// the alerts of a title set anew.
TEST(WindowOps, TitleStackBringsBackTheTitlesFromBefore) {
  using Changed = Alert::WindowTitleChanged;
  using IconChanged = Alert::IconTitleChanged;
  const std::string smcup = "\x1b[?1049h\x1b[22;0;0t";
  const std::string rmcup = "\x1b[?1049l\x1b[23;0;0t";
  const struct {
    const char* what;
    std::string before;  // fed first; its alerts are not compared
    std::string input;
    std::string title;
    std::optional<std::string> icon;
    std::vector<Alert> alerts;
  } cases[] = {
      {"smcup, OSC 0, rmcup: the initial title again", "", smcup + "\x1b]0;mc [root@vm]:/tmp\x07" + rmcup,
       "tondrel-tty", std::nullopt,
       {Changed{"mc [root@vm]:/tmp"}, IconChanged{"mc [root@vm]:/tmp"}, Changed{"tondrel-tty"},
        IconChanged{std::nullopt}}},
      {"the window title alone", "\x1b]2;before\x07\x1b]1;icon\x07", "\x1b[22;2t\x1b]2;during\x07\x1b]1;i2\x07\x1b[23;2t",
       "before", "i2", {Changed{"during"}, IconChanged{"i2"}, Changed{"before"}}},
      {"the icon title alone", "\x1b]2;win\x07\x1b]1;a\x07", "\x1b[22;1t\x1b]1;b\x07\x1b]2;w2\x07\x1b[23;1t", "w2", "a",
       {IconChanged{"b"}, Changed{"w2"}, IconChanged{"a"}}},
      // Popping both restores what the entry holds: the window title here.
      {"both popped from a window push", "\x1b]2;one\x07", "\x1b[22;2t\x1b]2;two\x07\x1b[23;0t", "one",
       std::nullopt, {Changed{"two"}, Changed{"one"}}},
      // The entry is gone although it held nothing for what was popped.
      {"a pop takes the entry whatever it holds", "\x1b]2;w\x07\x1b]1;i\x07",
       "\x1b[22;1t\x1b[22;2t\x1b]2;x\x07\x1b[23;1t\x1b[23;2t", "x", "i", {Changed{"x"}}},
      {"a pop with nothing pushed", "\x1b]2;kept\x07", "\x1b[23;0t\x1b[23;1t\x1b[23;2t", "kept", std::nullopt, {}},
      {"pushes nest", "\x1b]2;a\x07", "\x1b[22;0t\x1b]2;b\x07\x1b[22;0t\x1b]2;c\x07\x1b[23;0t\x1b[23;0t", "a",
       std::nullopt,
       {Changed{"b"}, Changed{"c"}, Changed{"b"}, IconChanged{std::nullopt}, Changed{"a"},
        IconChanged{std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal();
    t.feed(c.before);
    t.alerts->clear();
    t.feed(c.input);
    EXPECT_EQ(t->titles.title, c.title);
    EXPECT_EQ(t->titles.icon_title, c.icon);
    EXPECT_EQ(*t.alerts, c.alerts);
  }
}

// As deep as xterm's: the ten newest entries are kept.
TEST(WindowOps, TitleStackKeepsTheTenNewest) {
  auto t = testing::make_terminal();
  for (int i = 1; i <= 12; ++i) t.feed("\x1b]2;t" + std::to_string(i) + "\x07\x1b[22;2t");
  t.feed("\x1b]2;top\x07");
  std::vector<std::string> popped;
  for (int i = 0; i < 12; ++i) {
    t.feed("\x1b[23;2t");
    popped.push_back(t->titles.title);
  }
  EXPECT_EQ(popped, (std::vector<std::string>{"t12", "t11", "t10", "t9", "t8", "t7", "t6", "t5", "t4", "t3",
                                              "t3", "t3"}));
}

// The checksum adds the low byte of each cell's first code point.
TEST(WindowOps, ChecksumOfARectangle) {
  auto r = make_reports_terminal(20, 5);
  r.config->checksum_area = true;
  r.t.feed("AB\r\nCD");
  // 'A' + 'B' + 'C' + 'D' = 0x41 + 0x42 + 0x43 + 0x44.
  EXPECT_EQ(answer_to(r.t, "\x1b[7;1;1;1;2;2*y"), "\x1bP7!~010a\x1b\\");
  // One row, second column only: 'B'.
  EXPECT_EQ(answer_to(r.t, "\x1b[1;1;1;2;1;2*y"), "\x1bP1!~0042\x1b\\");
}

TEST(WindowOps, ChecksumOfBlankCellsSumsTheSpaces) {
  auto r = make_reports_terminal(20, 5);
  r.config->checksum_area = true;
  r.t.feed("          ");
  // Ten blank cells: 10 * 0x20.
  EXPECT_EQ(answer_to(r.t, "\x1b[1;1;1;1;1;10*y"), "\x1bP1!~0140\x1b\\");
}

TEST(WindowOps, ChecksumSpecialCases) {
  auto r = make_reports_terminal(20, 5);
  r.config->checksum_area = true;
  // Bottom above top.
  EXPECT_EQ(answer_to(r.t, "\x1b[3;1;4;1;2;5*y"), "\x1bP3!~0020\x1b\\");
  // Rows of a fresh screen hold no cells: an empty sum is reported as 0x20.
  EXPECT_EQ(answer_to(r.t, "\x1b[4;1;1;1;5;20*y"), "\x1bP4!~0020\x1b\\");
  // Rows below the screen contribute nothing and do not fail.
  r.t.feed("\x1b[5;1HZ");
  EXPECT_EQ(answer_to(r.t, "\x1b[5;1;5;1;4000;4000*y"), "\x1bP5!~005a\x1b\\");
  // A wide character counts once, by the low byte of its code point.
  r.t.feed("\x1b[2J\x1b[1;1H\xe4\xb8\x80x");  // U+4E00, then 'x' at column 3
  EXPECT_EQ(answer_to(r.t, "\x1b[6;1;1;1;1;3*y"), "\x1bP6!~0078\x1b\\");
}

TEST(WindowOps, ChecksumInOriginModeIsRelativeToTheMargins) {
  auto r = make_reports_terminal(20, 6);
  r.config->checksum_area = true;
  r.t.feed("\x1b[3;4HQ");
  r.t.feed("\x1b[3;6r\x1b[?69h\x1b[4;15s\x1b[?6h");
  // Row 1, column 1 of the region is screen row 3, column 4.
  EXPECT_EQ(answer_to(r.t, "\x1b[1;1;1;1;1;1*y"), "\x1bP1!~0051\x1b\\");
}

TEST(WindowOps, ChecksumSumWrapsAtSixteenBits) {
  auto r = make_reports_terminal(250, 10);
  r.config->checksum_area = true;
  r.t.feed("\x1b#8");  // every cell an E
  // 2500 cells of 0x45 = 172500 = 0x2a1d4, kept to 16 bits.
  EXPECT_EQ(answer_to(r.t, "\x1b[1;1;1;1;10;250*y"), "\x1bP1!~a1d4\x1b\\");
}

}  // namespace
}  // namespace term
