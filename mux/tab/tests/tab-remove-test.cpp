// Taking panes out of a tab, and following a tree sent by a server.

#include <gtest/gtest.h>

#include <map>

#include "mux/tests/tab-fixture.h"

namespace mux {
namespace {

using testing::cells;

// Checks what a tab does when panes are moved out, killed, pruned or dropped with their domain,
// and when its tree is replaced by one from a server. Tests build a tab through the fixture, which
// keeps panes by id and a host that records events and removals, then compare a layout string. In
// that string a pane reads id@left,top:columnsxrows, and a star follows the active one. A divider
// takes one cell, so widths 26 and 53 fill 80 columns.
class TabRemoveTest : public testing::TabFixture {
 protected:
  // A, B, C side by side (panes 1, 2, 3) with C active.
  std::shared_ptr<Tab> three_columns() {
    // The size given is the new pane's and a divider costs one column: 80 - 1 - 53 leaves A 26,
    // then 53 - 1 - 26 leaves B 26, so all three are 26 wide.
    auto tab = make_tab(cells(80, 24));
    EXPECT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(53)));
    EXPECT_TRUE(split(*tab, 1, SplitDirection::Horizontal, true, SplitSize::cells(26)));
    return tab;
  }
};

TEST_F(TabRemoveTest, RemainingPaneTakesTheFreedSpace) {
  auto tab = make_tab(cells(80, 24));
  // The false puts the new pane first: pane 2 takes the left 40 columns and pane 1 has 39 until
  // the removal.
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal, false, SplitSize::cells(40)));
  auto removed = tab->remove_pane(2);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->pane_id(), 2u);
  EXPECT_EQ(testing::layout(*tab), "1@0,0:80x24*");
  EXPECT_EQ(pane(1).size(), cells(80, 24));
  EXPECT_TRUE(tab->iter_splits().empty());
  EXPECT_TRUE(host_->removals.empty());  // moved, not killed
}

// A pane moved between tabs changed two trees without a word: a server's
// other clients kept the old layout until something else made them ask.
TEST_F(TabRemoveTest, APaneTakenOutOrSplitInIsAnnouncedAsANewLayout) {
  auto from = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*from, 0, SplitDirection::Horizontal));
  auto to = make_tab(cells(80, 24));
  host_->events.clear();

  auto moved = from->remove_pane(2);
  ASSERT_NE(moved, nullptr);
  ASSERT_TRUE(to->split_and_insert(
      0, {SplitDirection::Vertical, true, false, SplitSize::percent(50)}, moved));
  const std::vector<std::string> told{fmt::format("resized {}", from->tab_id()),
                                      fmt::format("resized {}", to->tab_id())};
  EXPECT_EQ(host_->events, told);

  // Nothing taken out, nothing split in: nothing to tell.
  EXPECT_EQ(from->remove_pane(2), nullptr);
  // 500 rows cannot fit in 24, so the insertion fails and no event is sent.
  EXPECT_FALSE(to->split_and_insert(
      0, {SplitDirection::Vertical, true, false, SplitSize::cells(500)}, new_pane()));
  EXPECT_EQ(host_->events, told);
}

TEST_F(TabRemoveTest, RemovingTheOnlyPaneLeavesADeadTab) {
  auto tab = make_tab(cells(80, 24));
  EXPECT_TRUE(tab->kill_pane(1));
  EXPECT_EQ(tab->count_panes(), 0u);
  EXPECT_TRUE(tab->is_dead());
  // Unlike remove_pane, a kill is reported to the host, here as one list of ids for the one call.
  EXPECT_EQ(host_->removals, (std::vector<std::vector<PaneId>>{{1}}));
  EXPECT_EQ(tab->remove_pane(1), nullptr);
}

TEST_F(TabRemoveTest, RemovingTheZoomedPaneUnzooms) {
  auto tab = three_columns();
  tab->toggle_zoom();
  ASSERT_EQ(tab->get_zoomed_pane()->pane_id(), 3u);
  EXPECT_TRUE(tab->kill_pane(3));
  EXPECT_EQ(tab->get_zoomed_pane(), nullptr);
  // Pane 3 was told of the zoom, but gets no call with false when it is removed while zoomed.
  EXPECT_EQ(pane(3).zoom_calls(), (std::vector<bool>{true}));
  EXPECT_EQ(testing::layout(*tab), "1@0,0:26x24 2@27,0:53x24*");
}

TEST_F(TabRemoveTest, RemovingTheZoomedPaneAfterAResizeLaysOutTheNewSize) {
  auto tab = three_columns();
  tab->toggle_zoom();
  tab->resize(cells(100, 30));
  ASSERT_TRUE(tab->kill_pane(3));
  // The 20 added columns are shared evenly by the two sides of the outer split: 26 + 10 = 36 and
  // 53 + 10 = 63, plus 1 for the divider.
  EXPECT_EQ(testing::layout(*tab), "1@0,0:36x30 2@37,0:63x30*");
  EXPECT_EQ(pane(2).size(), cells(63, 30));
}

TEST_F(TabRemoveTest, OtherPanesLeaveTheZoomedPaneAtTheTabSize) {
  auto tab = three_columns();
  tab->toggle_zoom();  // pane 3
  ASSERT_TRUE(tab->kill_pane(1));
  // The tree changes behind the zoom, but the zoomed pane must not shrink to its place in it.
  EXPECT_EQ(pane(3).size(), cells(80, 24));
  EXPECT_EQ(tab->get_zoomed_pane()->pane_id(), 3u);
}

// Removing A shifts C from index 2 to 1, so the active index has to drop by one to stay on it.
// Removing C leaves index 2 past the end, and the last remaining pane takes over.
TEST_F(TabRemoveTest, ActiveIndexFollowsRemovals) {
  const struct {
    PaneId removed;
    const char* expected;
  } cases[] = {
      {1, "2@0,0:26x24 3@27,0:53x24*"},  // C stays active
      {3, "1@0,0:26x24 2@27,0:53x24*"},  // B becomes active
  };
  for (const auto& c : cases) {
    // Both cases name panes 1 to 3, so the panes of the previous pass have to be forgotten first.
    panes_.clear();
    auto tab = three_columns();
    ASSERT_TRUE(tab->kill_pane(c.removed));
    EXPECT_EQ(testing::layout(*tab), c.expected) << "removed " << c.removed;
  }
}

TEST_F(TabRemoveTest, NothingToRemove) {
  auto tab = three_columns();
  // Equal sums before and after show that a call that finds nothing does not lay out the tree
  // again.
  int resizes = pane(1).resize_count() + pane(2).resize_count() + pane(3).resize_count();
  EXPECT_EQ(tab->remove_pane(42), nullptr);
  EXPECT_FALSE(tab->prune_dead_panes());
  EXPECT_FALSE(tab->kill_panes_in_domain(5));
  EXPECT_EQ(pane(1).resize_count() + pane(2).resize_count() + pane(3).resize_count(), resizes);
  EXPECT_TRUE(host_->removals.empty());
}

TEST_F(TabRemoveTest, PruningDeadAndUnknownPanes) {
  auto tab = three_columns();
  // Pane 2 is not marked dead; that the host does not know it is reason enough to prune it.
  host_->unknown_panes = {2};
  EXPECT_TRUE(tab->prune_dead_panes());
  EXPECT_EQ(testing::layout(*tab), "1@0,0:26x24 3@27,0:53x24*");
  EXPECT_EQ(host_->removals, (std::vector<std::vector<PaneId>>{{2}}));
}

TEST_F(TabRemoveTest, TwoDeadSiblingsTakeTwoPasses) {
  auto tab = make_tab(cells(80, 24));
  ASSERT_TRUE(split(*tab, 0, SplitDirection::Horizontal));  // 1 | 2
  ASSERT_TRUE(split(*tab, 1, SplitDirection::Vertical));    // 1 | (2 / 3)
  pane(2).set_dead(true);
  pane(3).set_dead(true);
  // The first pass takes out pane 2 only, and its sibling 3 inherits the full 24 rows although it
  // is dead too. To be rid of all dead panes, repeat the call until it returns false.
  EXPECT_TRUE(tab->prune_dead_panes());
  EXPECT_EQ(testing::layout(*tab), "1@0,0:39x24 3@40,0:40x24*");
  EXPECT_TRUE(tab->prune_dead_panes());
  EXPECT_EQ(testing::layout(*tab), "1@0,0:80x24*");
  EXPECT_EQ(pane(1).size(), cells(80, 24));
  EXPECT_FALSE(tab->prune_dead_panes());
}

TEST_F(TabRemoveTest, PanesOfADomain) {
  auto tab = std::make_shared<Tab>(cells(80, 24), host_);
  auto a = std::make_shared<testing::FakePane>(1, 0);
  auto b = std::make_shared<testing::FakePane>(2, 5);
  tab->assign_pane(a);
  SplitRequest request{SplitDirection::Horizontal, true, false, SplitSize::percent(50)};
  ASSERT_TRUE(tab->split_and_insert(0, request, b));
  EXPECT_TRUE(tab->kill_panes_in_domain(5));
  EXPECT_EQ(testing::layout(*tab), "1@0,0:80x24*");
  EXPECT_EQ(host_->removals, (std::vector<std::vector<PaneId>>{{2}}));
}

TEST_F(TabRemoveTest, SyncWithAServerTree) {
  // The server's tree: 10 | (11 / 12), 12 active and zoomed.
  SplitDirectionAndSize inner{SplitDirection::Vertical, cells(40, 11), cells(40, 12)};
  // A split holds its children's sizes, with one cell left for the divider: 39 + 1 + 40 = 80
  // columns here, 11 + 1 + 12 = 24 rows in the inner one.
  SplitDirectionAndSize outer{SplitDirection::Horizontal, cells(39, 24), cells(40, 24)};
  auto entry = [](PaneId id, bool active, bool zoomed) {
    PaneEntry e;
    e.pane_id = id;
    e.is_active_pane = active;
    e.is_zoomed_pane = zoomed;
    return PaneNode(e);
  };
  auto make_root = [&](bool mark) {
    return PaneNode(PaneNode::Split{std::make_unique<PaneNode>(entry(10, false, false)),
                                    std::make_unique<PaneNode>(PaneNode::Split{
                                        std::make_unique<PaneNode>(entry(11, false, false)),
                                        std::make_unique<PaneNode>(entry(12, mark, mark)), inner}),
                                    outer});
  };
  std::map<PaneId, std::shared_ptr<testing::FakePane>> made;
  auto make_pane = [&](const PaneEntry& e) -> std::shared_ptr<Pane> {
    auto& pane = made[e.pane_id];
    if (!pane) pane = std::make_shared<testing::FakePane>(e.pane_id);
    return pane;
  };

  Tab tab(cells(10, 10), host_);
  tab.sync_with_pane_tree(cells(80, 24), make_root(false), make_pane);
  EXPECT_EQ(testing::layout(tab), "10@0,0:39x24* 11@40,0:40x11 12@40,12:40x12");
  EXPECT_EQ(made[11]->size(), cells(40, 11));
  EXPECT_EQ(tab.get_size(), cells(80, 24));

  Tab zoomed(cells(10, 10), host_);
  // New panes are needed here, so that the resize counts start at zero.
  made.clear();
  zoomed.sync_with_pane_tree(cells(80, 24), make_root(true), make_pane);
  EXPECT_EQ(zoomed.get_zoomed_pane()->pane_id(), 12u);
  EXPECT_EQ(testing::layout(zoomed, true), "10@0,0:39x24 11@40,0:40x11 12@40,12:40x12*");
  // The zoomed pane gets the whole tab's size, not its 40x12 share, and pane 10 behind it is not
  // resized at all.
  EXPECT_EQ(made[12]->size(), cells(80, 24));
  EXPECT_EQ(made[10]->resize_count(), 0);
}

}  // namespace
}  // namespace mux
