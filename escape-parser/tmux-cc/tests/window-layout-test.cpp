/*
 * Checks how layout strings become a flat list of entries, which errors malformed strings give,
 * and how entries print. The tables hold hand-written layouts, while the depth tests generate
 * theirs to sit exactly at kMaxLayoutDepth and one past it. Layouts are passed without tmux's
 * leading checksum, and the order of entries and of the cells within them is part of what is
 * compared.
 */
#include "escape-parser/tmux-cc/window-layout.h"

#include <gtest/gtest.h>

#include "escape-parser/tmux-cc/limits.h"
#include "escape-parser/tmux-cc/tests/test-support.h"

namespace escape_parser::tmux_cc {
namespace {

using testing::kind_of;
using testing::text_of;

// {pane_id, width, height, left, top}
PaneLayout cell(std::uint64_t id, std::uint64_t w, std::uint64_t h, std::uint64_t left,
                std::uint64_t top) {
  // The id comes first here but last in a layout string: 80x24,0,0,5 is cell(5, 80, 24, 0, 0).
  return {id, w, h, left, top};
}

struct LayoutCase {
  std::string layout;
  std::vector<LayoutEntry> expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << testing::name_safe(c.layout); }

class WindowLayouts : public ::testing::TestWithParam<LayoutCase> {};

// The comparison is on whole vectors, so a change in entry order fails as surely as a wrong
// number.
TEST_P(WindowLayouts, ParseIntoEntries) {
  const LayoutCase& c = GetParam();
  auto entries = parse_window_layout(c.layout);
  ASSERT_TRUE(entries) << c.layout << ": " << text_of(entries.error());
  EXPECT_EQ(*entries, c.expected) << c.layout;
}

// In a split's entry the first cell has the split's own geometry and the id of its last child; the
// other children follow and the last child's geometry is left out. For the nested case, the inner
// split yields cells 3 and 2 and counts as pane 3 in the outer one, which therefore lists cells 3
// and 1 and comes first.
const LayoutCase kLayoutCases[] = {
    {"80x24,0,0,5", {SinglePane{cell(5, 80, 24, 0, 0)}}},
    {"80x24,0,0,5 trailing text", {SinglePane{cell(5, 80, 24, 0, 0)}}},
    {"80x24,0,0{40x24,0,0,1,39x24,41,0,2}",
     {SplitHorizontal{{cell(2, 80, 24, 0, 0), cell(1, 40, 24, 0, 0)}}}},
    {"80x24,0,0[80x12,0,0,1,80x11,0,13,2]",
     {SplitVertical{{cell(2, 80, 24, 0, 0), cell(1, 80, 12, 0, 0)}}}},
    {"80x24,0,0{40x24,0,0,1,39x24,41,0[39x12,41,0,2,39x11,41,13,3]}",
     {SplitHorizontal{{cell(3, 80, 24, 0, 0), cell(1, 40, 24, 0, 0)}},
      SplitVertical{{cell(3, 39, 24, 41, 0), cell(2, 39, 12, 41, 0)}}}},
    // A split with one child keeps only its own geometry.
    {"80x24,0,0{80x24,0,0,7}", {SplitHorizontal{{cell(7, 80, 24, 0, 0)}}}},
    // Three children: all but the last follow the split's own cell.
    {"90x10,0,0{30x10,0,0,1,29x10,31,0,2,29x10,61,0,3}",
     {SplitHorizontal{{cell(3, 90, 10, 0, 0), cell(1, 30, 10, 0, 0), cell(2, 29, 10, 31, 0)}}}},
    // Sibling splits: the later one comes first, the outermost before both.
    {"81x24,0,0{40x24,0,0[40x12,0,0,1,40x11,0,13,2],40x24,41,0[40x12,41,0,3,40x11,41,13,4]}",
     {SplitHorizontal{{cell(4, 81, 24, 0, 0), cell(2, 40, 24, 0, 0)}},
      SplitVertical{{cell(4, 40, 24, 41, 0), cell(3, 40, 12, 41, 0)}},
      SplitVertical{{cell(2, 40, 24, 0, 0), cell(1, 40, 12, 0, 0)}}}},
    {"18446744073709551615x1,0,0,18446744073709551615",
     {SinglePane{cell(18446744073709551615ull, 18446744073709551615ull, 1, 0, 0)}}},
};

INSTANTIATE_TEST_SUITE_P(TmuxCcLayouts, WindowLayouts, ::testing::ValuesIn(kLayoutCases));

struct BadLayoutCase {
  std::string layout;
  std::string kind;
};

void PrintTo(const BadLayoutCase& c, std::ostream* os) { *os << testing::name_safe(c.layout); }

class BadWindowLayouts : public ::testing::TestWithParam<BadLayoutCase> {};

// Only the kind of the error is compared; its text is printed to help with a failing case.
TEST_P(BadWindowLayouts, FailWithTheError) {
  const BadLayoutCase& c = GetParam();
  auto entries = parse_window_layout(c.layout);
  ASSERT_FALSE(entries) << c.layout;
  EXPECT_EQ(kind_of(entries.error()), c.kind) << c.layout << ": " << text_of(entries.error());
}

// The ParseInt rows use 18446744073709551616, one more than a 64-bit number holds: the grammar
// takes the digits and the conversion refuses them.
const BadLayoutCase kBadLayoutCases[] = {
    {"", "Grammar"},
    {"b25d,80x24,0,0,0", "Grammar"},  // the checksum must be stripped by the caller
    {"80x24,0,0", "Grammar"},
    {"80x24,0,0{}", "Grammar"},
    {"80x24,0,0{40x24,0,0,1", "Grammar"},
    {"80x24,0,0{40x24,0,0{1x1,0,0,1}}", "Grammar"},  // a split inside one of its own kind
    {"80x24,0,0[40x24,0,0,1}", "Grammar"},
    {"18446744073709551616x1,0,0,1", "ParseInt"},
    {"1x1,0,0{1x1,0,0,18446744073709551616}", "ParseInt"},
};

INSTANTIATE_TEST_SUITE_P(TmuxCcErrors, BadWindowLayouts, ::testing::ValuesIn(kBadLayoutCases));

// Splits alternate between { and [ because the grammar refuses a split directly inside one of its
// own kind. The closers are gathered in opening order and reversed at the end: depth 2 gives
// 2x2,0,0{2x2,0,0[1x1,0,0,9]}.
std::string nested_window_layout(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "2x2,0,0";
    open += i % 2 == 0 ? "{" : "[";
    close += i % 2 == 0 ? '}' : ']';
  }
  return open + "1x1,0,0,9" + std::string(close.rbegin(), close.rend());
}

// Each split has a single child, so its entry is just its own cell. The exact count also shows
// that no helper entry of the walk is left in the result.
TEST(TmuxCcWindowLayoutDepth, DeepestAcceptedLayoutGivesOneEntryPerSplit) {
  auto entries = parse_window_layout(nested_window_layout(kMaxLayoutDepth));
  ASSERT_TRUE(entries) << text_of(entries.error());
  ASSERT_EQ(entries->size(), static_cast<std::size_t>(kMaxLayoutDepth));
  // Every split carries the id of the one pane at the bottom.
  EXPECT_EQ(entries->front(), LayoutEntry(SplitHorizontal{{cell(9, 2, 2, 0, 0)}}));
}

// One split more than the limit must fail in the grammar, before any entries are built. Finding
// the text at position 0 makes this a prefix check, so whatever follows it in the message is free
// to change.
TEST(TmuxCcWindowLayoutDepth, DeeperLayoutIsAParseError) {
  auto entries = parse_window_layout(nested_window_layout(kMaxLayoutDepth + 1));
  ASSERT_FALSE(entries);
  EXPECT_EQ(kind_of(entries.error()), "Grammar");
  EXPECT_EQ(text_of(entries.error()).rfind("layout nested deeper than 1024 splits", 0), 0u);
}

TEST(TmuxCcWindowLayoutText, DebugForms) {
  EXPECT_EQ(LayoutEntry(SinglePane{cell(5, 80, 24, 0, 0)}).debug_text(),
            "SinglePane(PaneLayout { pane_id: 5, pane_width: 80, pane_height: 24, pane_left: 0, "
            "pane_top: 0 })");
  EXPECT_EQ(LayoutEntry(SplitVertical{{cell(1, 2, 3, 4, 5)}}).debug_text(),
            "SplitVertical([PaneLayout { pane_id: 1, pane_width: 2, pane_height: 3, pane_left: 4, "
            "pane_top: 5 }])");
}

}  // namespace
}  // namespace escape_parser::tmux_cc
