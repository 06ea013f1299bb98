#include <gtest/gtest.h>

#include <string>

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
                      "\x1b[11t\x1b[13t\x1b[15t\x1b[19t\x1b[20t\x1b[22;0t\x1b[23;0t"),
            "");
  EXPECT_EQ(r.t->get_title(), "same");
  EXPECT_EQ(r.t->active_screen().physical_cols(), 80u);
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
