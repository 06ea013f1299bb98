#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

struct RepeatCase {
  const char* name;
  std::string bytes;
  std::string row0;
  std::string row1;
};

class Repeat : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(Repeat, WritesThePrecedingCharacterAgain) {
  const RepeatCase& c = GetParam();
  auto t = testing::make_terminal(10, 3);
  t.feed(c.bytes);
  EXPECT_EQ(t.row(0), c.row0) << c.name;
  EXPECT_EQ(t.row(1), c.row1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Repeat,
    ::testing::Values(
        RepeatCase{"rep", "ab\x1b[3b", "abbbb", ""},
        RepeatCase{"rep_wraps_at_right_edge", "abcdefgh\x1b[4b", "abcdefghhh", "hh"},
        RepeatCase{"rep_wide_repeats_whole_character", "\xe4\xbd\xa0\x1b[2b",
                   "\xe4\xbd\xa0\xe4\xbd\xa0\xe4\xbd\xa0", ""},
        // The character just printed on the last column is repeated on the next line.
        RepeatCase{"rep_with_pending_wrap", "0123456789\x1b[2b", "0123456789", "99"},
        RepeatCase{"rep_keeps_the_cell_attributes_not_the_pen", "\x1b[1mx\x1b[0m\x1b[b", "xx", ""}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

TEST(Repeat, KeepsTheCellAttributes) {
  auto t = testing::make_terminal(10, 3);
  t.feed("\x1b[44mx\x1b[0m\x1b[b");
  EXPECT_FALSE(t.cell_attrs(1, 0).background().is_default());
}

TEST(Repeat, HugeCountScrollsWithinTheRegionAndEnds) {
  auto t = testing::make_terminal(10, 3);
  t.feed("x\x1b[999999999b");
  EXPECT_EQ(t.row(2).substr(0, 1), "x");
  EXPECT_LT(t->cursor_pos().y, 3);
}

}  // namespace
}  // namespace term
