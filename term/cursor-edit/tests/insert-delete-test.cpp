/*
 * Checks insertion and deletion of characters and lines, with and without margins. The table cases
 * start from the same five rows and compare the rows afterwards; margins are set within a case's
 * own bytes. Two further tests make sure that wide characters are moved or removed whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

// With columns 0..5 as margins, ICH at column 1 moves b, c and d right, drops the e at the margin
// and leaves f, g and h alone: "a bcdfgh".
struct EditCase {
  const char* name;
  std::string bytes;  // fed after rows "abcdefgh", "1", "2", "3", "4" on 8x5
  std::vector<std::string> rows;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class InsertDelete : public ::testing::TestWithParam<EditCase> {};

TEST_P(InsertDelete, EditsWithinTheMargins) {
  const EditCase& c = GetParam();
  auto t = testing::make_terminal(8, 5);
  // The first row fills all eight columns, yet the line break that follows leads to row 1 and not
  // row 2, since the wrap is still only pending.
  t.feed("abcdefgh\r\n1\r\n2\r\n3\r\n4");
  t.feed(c.bytes);
  // Only the rows a case lists are compared: the single-row cases say nothing about rows 1 to 4.
  for (std::size_t y = 0; y < c.rows.size(); ++y) {
    EXPECT_EQ(t.row(static_cast<VisibleRowIndex>(y)), c.rows[y]) << c.name << " row " << y;
  }
}

// DECSLRM 1;5 gives columns 0..5; DECSTBM 2;4 rows 1..4.
INSTANTIATE_TEST_SUITE_P(
    Table, InsertDelete,
    ::testing::Values(
        EditCase{"ich", "\x1b[1;2H\x1b[2@", {"a  bcdef"}},
        EditCase{"ich_huge_count_blanks_to_end", "\x1b[1;2H\x1b[999@", {"a"}},
        EditCase{"ich_within_right_margin", "\x1b[?69h\x1b[1;5s\x1b[1;2H\x1b[@", {"a bcdfgh"}},
        EditCase{"ich_outside_margins_does_nothing", "\x1b[?69h\x1b[1;5s\x1b[1;7H\x1b[@", {"abcdefgh"}},
        EditCase{"dch", "\x1b[1;2H\x1b[2P", {"adefgh"}},
        EditCase{"dch_within_right_margin", "\x1b[?69h\x1b[1;5s\x1b[1;2H\x1b[P", {"acde fgh"}},
        EditCase{"dch_outside_margins_does_nothing", "\x1b[?69h\x1b[1;5s\x1b[1;7H\x1b[P", {"abcdefgh"}},
        EditCase{"il", "\x1b[2;1H\x1b[L", {"abcdefgh", "", "1", "2", "3"}},
        EditCase{"dl", "\x1b[2;1H\x1b[M", {"abcdefgh", "2", "3", "4", ""}},
        EditCase{"il_within_region", "\x1b[2;4r\x1b[3;1H\x1b[L", {"abcdefgh", "1", "", "2", "4"}},
        EditCase{"dl_within_region", "\x1b[2;4r\x1b[2;1H\x1b[2M", {"abcdefgh", "3", "", "", "4"}},
        EditCase{"il_below_region_does_nothing", "\x1b[2;4r\x1b[5;1H\x1b[L", {"abcdefgh", "1", "2", "3", "4"}},
        EditCase{"il_within_lr_margins",
                 "\x1b[?69h\x1b[1;2s\x1b[1;1H\x1b[L",
                 {"  cdefgh", "ab", "1", "2", "3"}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// DCH counts columns, not characters: two columns are exactly the first wide character. The second
// one must then start at column 0 with both halves.
TEST(InsertDelete, DeleteOverWideCharacterLeavesNoHalf) {
  auto t = testing::make_terminal(10, 2);
  t.feed("\xe4\xbd\xa0\xe5\xa5\xbdx");  // two wide characters, then x
  t.feed("\x1b[1;1H\x1b[2P");
  EXPECT_EQ(t.row(0), "\xe5\xa5\xbdx");
}

// One inserted blank shifts both halves together, to columns 1 and 2, and the x from column 2 to
// 3.
TEST(InsertDelete, InsertBeforeWideCharacterMovesItWhole) {
  auto t = testing::make_terminal(10, 2);
  t.feed("\xe4\xbd\xa0x\x1b[1;1H\x1b[@");
  EXPECT_EQ(t.row(0), " \xe4\xbd\xa0x");
}

}  // namespace
}  // namespace term
