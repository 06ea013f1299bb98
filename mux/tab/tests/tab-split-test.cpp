// Splitting and resizing tabs: split sizes, the failures of a split, the
// active pane after it, top-level splits, tab resizes and divider moves.

#include <gtest/gtest.h>

#include "mux/pane/size-limit.h"
#include "mux/tests/tab-fixture.h"

namespace mux {
namespace {

using testing::cells;
using TabSplitTest = testing::TabFixture;

// Checks how a tab divides its cells: the sizes computed for a split, the splits it refuses, which
// pane is active afterwards, and how panes follow a tab resize or a divider move. Tests build a
// tab through the fixture and mostly compare a layout string, in which id@left,top:columnsxrows
// describes a pane and a star marks the active one. Every divider takes one cell, so the sizes
// along a split add up to the whole less one per divider.
struct SizeCase {
  const char* name;
  TerminalSize pane;
  SplitDirection direction;
  // True puts the new pane right or below, false left or above; the size measures the new pane
  // either way.
  bool second;
  SplitSize size;
  const char* expected;  // first|second
};

TEST_F(TabSplitTest, ComputedSplitSizes) {
  // The new pane's size is worked out first and the old pane gets the rest, less the divider: 50
  // percent of 80 is 40, which leaves 80 - 1 - 40 = 39. A request of zero is raised to one cell,
  // but one that is too large is not refused here: 100 cells leave the old pane 0.
  const SizeCase cases[] = {
      {"half of 80 columns to the new right pane", cells(80, 24), SplitDirection::Horizontal, true,
       SplitSize::percent(50), "39x24|40x24"},
      {"half of 24 rows to the new top pane", cells(80, 24), SplitDirection::Vertical, false,
       SplitSize::percent(50), "80x12|80x11"},
      {"zero cells count as one", cells(80, 24), SplitDirection::Horizontal, true,
       SplitSize::cells(0), "78x24|1x24"},
      {"more cells than there are", cells(80, 24), SplitDirection::Horizontal, true,
       SplitSize::cells(100), "0x24|100x24"},
      {"zero percent gives one cell", cells(80, 24), SplitDirection::Vertical, true,
       SplitSize::percent(0), "80x22|80x1"},
  };
  for (const SizeCase& c : cases) {
    auto tab = make_tab(c.pane);
    auto split = tab->compute_split_size(0, {c.direction, c.second, false, c.size});
    ASSERT_TRUE(split.has_value()) << c.name;
    EXPECT_EQ(fmt::format("{}x{}|{}x{}", split->first.cols, split->first.rows, split->second.cols,
                          split->second.rows),
              c.expected)
        << c.name;
    EXPECT_EQ(split->second.pixel_height, split->second.rows * 20) << c.name;
    EXPECT_EQ(split->first.dpi, 96u) << c.name;
  }
  auto tab = make_tab(cells(80, 24));
  EXPECT_FALSE(tab->compute_split_size(1, {}).has_value());
}

TEST_F(TabSplitTest, SplitFailuresLeaveTheTabAsItWas) {
  auto tab = make_tab(cells(80, 24));
  // The computed sizes would be 0 and 100 columns; it is the split itself that refuses an empty
  // side.
  auto result = split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(100));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), "No space for split!");

  result = split(*tab, 3, SplitDirection::Horizontal);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), "invalid pane_index 3; cannot split!");

  // One column cannot hold two panes and a divider, which need three.
  auto narrow = make_tab(cells(1, 24));
  result = split(*narrow, 0, SplitDirection::Horizontal);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), "No space for split!");

  // A refused resize has to fail the split and leave no new pane in the tree.
  pane(1).fail_resizes(true);
  result = split(*tab, 0, SplitDirection::Horizontal);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), "resize refused");
  EXPECT_EQ(testing::layout(*tab), "1@0,0:80x24*");
  pane(1).fail_resizes(false);

  tab->toggle_zoom();
  result = tab->split_and_insert(0, {}, new_pane());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), "cannot split while zoomed");
}

TEST_F(TabSplitTest, ActivePaneAfterASplit) {
  auto tab = make_tab(cells(80, 24));
  // The value returned is the new pane's index, and the new pane becomes the active one.
  EXPECT_EQ(split(*tab, 0, SplitDirection::Horizontal, true).value(), 1u);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:39x24 2@40,0:40x24*");
  EXPECT_EQ(pane(1).size().cols, 39u);
  EXPECT_EQ(pane(2).size().cols, 40u);

  // New pane first: `active` (1) now names the new pane at that index.
  EXPECT_EQ(split(*tab, 1, SplitDirection::Vertical, false).value(), 1u);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:39x24 3@40,0:40x12* 2@40,13:40x11");
}

TEST_F(TabSplitTest, TopLevelSplitWrapsTheWholeTree) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true));
  // The index passed is 0, yet the new pane lands at index 2: a top-level split goes around all
  // panes, not next to the one named.
  EXPECT_EQ(split(*tab, 0, SplitDirection::Vertical, true, SplitSize::percent(50), true).value(),
            2u);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:39x11 2@40,0:40x11 3@0,12:80x12*");
  // The tab keeps its full size, so the next resize starts from it.
  EXPECT_EQ(tab->get_size(), cells(80, 24));
  tab->resize(cells(100, 24));
  EXPECT_EQ(testing::layout(*tab), "1@0,0:49x11 2@50,0:50x11 3@0,12:100x12*");

  // New pane first, to the left of everything.
  EXPECT_EQ(split(*tab, 0, SplitDirection::Horizontal, false, SplitSize::cells(10), true).value(),
            0u);
  // The new side leaves 100 - 1 - 10 = 89 columns. Panes 1 and 2 have to lose 11 between them, and
  // the first loses the odd one: 49 - 6 = 43 and 50 - 5 = 45.
  EXPECT_EQ(testing::layout(*tab), "4@0,0:10x24* 1@11,0:43x11 2@55,0:45x11 3@11,12:89x12");
}

// A size no terminal may have leaves the tab and its panes as they were;
// the largest that may be is taken.
TEST_F(TabSplitTest, ASizeBeyondTheBoundsLeavesTheTabAsItWas) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true));
  const std::string before = testing::layout(*tab);
  // One past the limit in columns alone, then in rows alone, so that each bound is checked without
  // the other.
  for (const TerminalSize& size :
       {cells(kMaxTerminalCols + 1, 24), cells(80, kMaxTerminalRows + 1), cells(20000, 20000)}) {
    tab->resize(size);
    EXPECT_EQ(tab->get_size(), cells(80, 24)) << size.debug_string();
    EXPECT_EQ(testing::layout(*tab), before) << size.debug_string();
  }
  tab->resize(cells(kMaxTerminalCols, kMaxTerminalRows));
  EXPECT_EQ(tab->get_size().cols, kMaxTerminalCols);
  EXPECT_EQ(tab->get_size().rows, kMaxTerminalRows);
}

TEST_F(TabSplitTest, TopLevelSplitMustLeaveTheOldPanesTheirMinimum) {
  auto tab = make_tab(cells(10, 24));
  // The two splits leave 2, 3 and 3 columns: 10 - 1 - 3 = 6, then 6 - 1 - 3 = 2.
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(3)));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(3)));
  // Three panes side by side need 5 columns; a new 6-column side leaves 3.
  auto result = split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(6), true);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), "No space for split!");
  EXPECT_EQ(tab->count_panes(), 3u);
}

TEST_F(TabSplitTest, ResizingTheTab) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, false, SplitSize::cells(40)));
  tab->resize(cells(83, 24));
  // Of three more columns the first side gets 2 and the second 1. Of nine fewer, the first loses 5
  // and the second 4: 42 - 5 = 37 and 40 - 4 = 36.
  EXPECT_EQ(testing::layout(*tab), "2@0,0:42x24* 1@43,0:40x24");
  tab->resize(cells(74, 30));
  EXPECT_EQ(testing::layout(*tab), "2@0,0:37x30* 1@38,0:36x30");
  EXPECT_EQ(pane(1).size(), cells(36, 30));

  // Never below the tree's minimum; zero sizes are ignored.
  int told = host_->count("resized");
  // Two panes of one column and a divider make 3; a size that is too small is raised to that, not
  // refused.
  tab->resize(cells(1, 1));
  EXPECT_EQ(tab->get_size(), cells(3, 1));
  EXPECT_EQ(testing::layout(*tab), "2@0,0:1x1* 1@2,0:1x1");
  tab->resize(TerminalSize{0, 50, 0, 0, 0});
  EXPECT_EQ(tab->get_size(), cells(3, 1));
  // The raised resize is announced once, the zero-sized one not at all.
  EXPECT_EQ(host_->count("resized"), told + 1);
}

TEST_F(TabSplitTest, MovingADividerBySplitIndex) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(39)));
  // The widths start at 40 and 39. A move stops where a side would have less than one column, so
  // the 79 columns end as 1 and 78, or as 78 and 1.
  tab->resize_split_by(0, -1000);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:1x24 2@2,0:78x24*");
  tab->resize_split_by(0, 1000);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:78x24 2@79,0:1x24*");
  host_->events.clear();
  tab->resize_split_by(0, -8);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:70x24 2@71,0:9x24*");
  EXPECT_EQ(pane(2).size(), cells(9, 24));
  // A single move records two events; the index that names no split adds none.
  EXPECT_EQ(host_->count("resized"), 2);
  tab->resize_split_by(5, 3);  // no such split
  EXPECT_EQ(host_->count("resized"), 2);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:70x24 2@71,0:9x24*");
}

TEST_F(TabSplitTest, MovingADividerKeepsNestedSplitsWhole) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(39)));
  ASSERT_TRUE(split(*tab, 1, SplitDirection::Horizontal, true, SplitSize::cells(19)));
  // Moving the outer divider far right shrinks the nested pair to its
  // minimum of three columns instead of squeezing a pane to nothing.
  tab->resize_split_by(0, 1000);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:76x24 2@77,0:1x24 3@79,0:1x24*");
}

TEST_F(TabSplitTest, MovingADividerFromTheActivePane) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(39)));
  // Only side-by-side splits: Up finds nothing.
  tab->adjust_pane_size(PaneDirection::Up, 3);
  // Next names no side, so it moves no divider.
  tab->adjust_pane_size(PaneDirection::Next, 3);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:40x24 2@41,0:39x24*");
  // Right grows the pane left of the divider, whichever side is active.
  tab->adjust_pane_size(PaneDirection::Right, 3);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:43x24 2@44,0:36x24*");
  tab->set_active_idx(0);
  // The same divider is now moved from its other side: 43 - 5 = 38 and 36 + 5 = 41.
  tab->adjust_pane_size(PaneDirection::Left, 5);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:38x24* 2@39,0:41x24");
}

}  // namespace
}  // namespace mux
