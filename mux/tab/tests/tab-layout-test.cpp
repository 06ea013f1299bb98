// The tab record and its views: ids, positioned panes and splits, zoomed
// views, titles, the non-waiting pane count and the protocol tree.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "mux/tests/tab-fixture.h"

namespace mux {
namespace {

using testing::cells;
using TabLayoutTest = testing::TabFixture;

TEST_F(TabLayoutTest, IdsCountUp) {
  // Made without a host. Only the difference of the ids is compared, because tabs made by earlier
  // tests in the same process have already used up some.
  Tab a(cells(80, 24));
  Tab b(cells(80, 24));
  EXPECT_EQ(b.tab_id(), a.tab_id() + 1);
}

TEST_F(TabLayoutTest, SinglePaneFillsTheTab) {
  auto tab = make_tab(cells(80, 24));
  // The layout string reads pane id @ left,top : width x height, with a star on the active pane.
  EXPECT_EQ(testing::layout(*tab), "1@0,0:80x24*");
  EXPECT_TRUE(tab->iter_splits().empty());
  EXPECT_EQ(tab->count_panes(), 1u);
}

TEST_F(TabLayoutTest, TwoPanesSideBySide) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, false, SplitSize::cells(40)));
  // New pane first, 40 columns; the old pane keeps the other 39.
  EXPECT_EQ(testing::layout(*tab), "2@0,0:40x24* 1@41,0:39x24");
  auto splits = tab->iter_splits();
  ASSERT_EQ(splits.size(), 1u);
  // Index 0, left 40, top 0, length 24: the divider is the single column between the panes,
  // running down all 24 rows.
  EXPECT_EQ(splits[0], (PositionedSplit{0, 40, 0, 24, SplitDirection::Horizontal}));
  auto panes = tab->iter_panes();
  EXPECT_EQ(panes[1].pixel_width, 390u);
  // The index is the pane's place in the layout, not its id: pane 2 was inserted in front and so
  // has index 0.
  EXPECT_EQ(panes[0].debug_string(),
            "PositionedPane { index: 0, is_active: true, left: 0, top: 0, width: 40, height: 24, "
            "pane_id: 2 }");
}

TEST_F(TabLayoutTest, BottomPaneOfAVerticalSplit) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Vertical, true, SplitSize::cells(12)));
  EXPECT_EQ(testing::layout(*tab), "1@0,0:80x11 2@0,12:80x12*");
  // The 12 rows asked for and the divider leave 24 - 12 - 1 = 11 rows above. The divider lies in
  // row 11 and is 80 cells long.
  EXPECT_EQ(tab->iter_splits()[0], (PositionedSplit{0, 0, 11, 80, SplitDirection::Vertical}));
}

TEST_F(TabLayoutTest, ZoomedViews) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal));
  // The split made the new pane active, so focus goes back to pane 1 before the zoom, which acts
  // on the active pane.
  tab->set_active_idx(0);
  tab->toggle_zoom();
  EXPECT_EQ(testing::layout(*tab), "1@0,0:80x24*");
  auto all = tab->iter_panes_ignoring_zoom();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_TRUE(all[0].is_zoomed);
  EXPECT_FALSE(all[1].is_zoomed);
  EXPECT_TRUE(tab->iter_splits().empty());
  EXPECT_EQ(tab->get_zoomed_pane()->pane_id(), 1u);
}

TEST_F(TabLayoutTest, ActiveIndexBeyondThePanes) {
  auto tab = make_tab(cells(80, 24));
  // The index is kept although no pane has it. The tab then has no active pane, and zooming does
  // nothing.
  tab->set_active_idx(5);
  EXPECT_EQ(tab->get_active_pane(), nullptr);
  tab->toggle_zoom();  // nothing to zoom
  EXPECT_EQ(tab->get_zoomed_pane(), nullptr);
}

TEST_F(TabLayoutTest, TitleChangesAreTold) {
  auto tab = make_tab(cells(80, 24));
  tab->set_title("one");
  tab->set_title("one");
  tab->set_title("two");
  EXPECT_EQ(tab->get_title(), "two");
  // Three calls but two events: setting the title it already has is not told to the host.
  EXPECT_EQ(host_->count("title"), 2);
}

TEST_F(TabLayoutTest, DeadAndClosable) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal));
  EXPECT_FALSE(tab->is_dead());
  pane(1).set_dead(true);
  EXPECT_FALSE(tab->is_dead());
  pane(2).set_dead(true);
  EXPECT_TRUE(tab->is_dead());
  EXPECT_TRUE(tab->can_close_without_prompting(0));
  EXPECT_FALSE(tab->can_close_without_prompting(1));
  // A tab without panes counts as dead.
  EXPECT_TRUE(Tab(cells(80, 24)).is_dead());
}

// A pane that holds the tab's lock (it is asked from inside a tab
// operation) until the test lets it go.
class BlockingPane : public testing::FakePane {
 public:
  using FakePane::FakePane;
  // Mutable because is_dead() is const, and atomic because the test's thread reads it while the
  // other thread writes it.
  mutable std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  bool is_dead() const override {
    // Set before the wait starts. Since the tab calls its panes with its lock held, seeing this
    // flag tells the test that the lock is taken.
    entered = true;
    while (!release) std::this_thread::yield();
    return false;
  }
};

TEST_F(TabLayoutTest, CountPanesDoesNotWaitForTheLock) {
  Tab tab(cells(80, 24));
  auto blocking = std::make_shared<BlockingPane>(1);
  tab.assign_pane(blocking);
  std::thread holder([&] { tab.is_dead(); });
  while (!blocking->entered) std::this_thread::yield();
  // A plain EXPECT lets the test go on to the release and the join after a failure. Returning
  // early would destroy a joinable thread, which ends the process.
  EXPECT_EQ(tab.count_panes(), std::nullopt);
  // Must come before the join, as the holder spins until it sees this.
  blocking->release = true;
  holder.join();
  EXPECT_EQ(tab.count_panes(), 1u);
}

TEST_F(TabLayoutTest, ProtocolTree) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(39)));
  PaneNode node = tab->codec_pane_tree();
  ASSERT_NE(node.as_split(), nullptr);
  const PaneEntry* right = node.as_split()->right->as_leaf();
  // The right pane's 39 columns and the divider leave 40 on the left, so it starts at column 41.
  EXPECT_EQ(right->left_col, 41u);
  EXPECT_EQ(right->top_row, 0u);
  EXPECT_EQ(right->window_id, 7u);
  EXPECT_EQ(right->tab_id, tab->tab_id());
  EXPECT_TRUE(right->is_active_pane);

  // When the host knows no workspace or no window for the tab, the export is an empty tree.
  host_->workspace.reset();
  EXPECT_TRUE(tab->codec_pane_tree().is_empty());
  host_->window.reset();
  EXPECT_TRUE(tab->codec_pane_tree().is_empty());
}

TEST_F(TabLayoutTest, RebuildSplitSizesFromPanes) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(39)));
  (void)pane(1).resize(cells(50, 30));
  (void)pane(2).resize(cells(39, 30));
  // Drops the events so far, so that the count at the end covers the rebuild alone.
  host_->events.clear();
  tab->rebuild_splits_sizes_from_contained_panes();
  // The panes were resized behind the tab's back; its new width is taken from them, 50 + 1 + 39 =
  // 90.
  EXPECT_EQ(tab->get_size().cols, 90u);
  EXPECT_EQ(tab->get_size().rows, 30u);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:50x30 2@51,0:39x30*");
  EXPECT_EQ(host_->count("resized"), 1);
}

}  // namespace
}  // namespace mux
