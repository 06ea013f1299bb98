// The active pane: activation, neighbours by direction and recency, zoom,
// swapping and rotation.

#include <gtest/gtest.h>

#include "mux/tests/tab-fixture.h"

namespace mux {
namespace {

using testing::cells;

class TabFocusTest : public testing::TabFixture {
 protected:
  // A, B, C side by side (panes 1, 2, 3), A active.
  std::shared_ptr<Tab> three_columns() {
    auto tab = make_tab(cells(80, 24));
    EXPECT_TRUE(split(*tab, 0, SplitDirection::Horizontal, true, SplitSize::cells(53)));
    EXPECT_TRUE(split(*tab, 1, SplitDirection::Horizontal, true, SplitSize::cells(26)));
    tab->set_active_idx(0);
    host_->events.clear();
    return tab;
  }
  // A on the left, B above C on the right (panes 1, 2, 3), A active.
  std::shared_ptr<Tab> left_and_stack() {
    auto tab = make_tab(cells(80, 24));
    EXPECT_TRUE(split(*tab, 0, SplitDirection::Horizontal));
    EXPECT_TRUE(split(*tab, 1, SplitDirection::Vertical));
    tab->set_active_idx(0);
    host_->events.clear();
    return tab;
  }
};

TEST_F(TabFocusTest, FocusChangesAreTold) {
  auto tab = three_columns();
  tab->set_active_pane(panes_[1]);
  EXPECT_EQ(tab->get_active_pane()->pane_id(), 2u);
  EXPECT_EQ(pane(1).focus_calls().back(), false);
  EXPECT_EQ(pane(2).focus_calls().back(), true);
  EXPECT_EQ(host_->events, (std::vector<std::string>{"focused 2"}));

  host_->events.clear();
  tab->set_active_pane(panes_[1]);                                // already active
  tab->set_active_pane(std::make_shared<testing::FakePane>(99));  // not in the tab
  EXPECT_TRUE(host_->events.empty());
}

TEST_F(TabFocusTest, SwitchingInAZoomedTabFollowsTheOption) {
  auto tab = three_columns();
  tab->toggle_zoom();
  host_->tab_options.unzoom_on_switch_pane = false;
  host_->events.clear();
  tab->set_active_pane(panes_[2]);
  tab->activate_pane_direction(PaneDirection::Right);
  tab->set_active_pane(panes_[0]);  // the zoomed pane itself
  EXPECT_TRUE(host_->events.empty());
  EXPECT_EQ(tab->get_zoomed_pane()->pane_id(), 1u);

  host_->tab_options.unzoom_on_switch_pane = true;
  tab->set_active_pane(panes_[2]);
  EXPECT_EQ(tab->get_zoomed_pane(), nullptr);
  EXPECT_EQ(tab->get_active_pane()->pane_id(), 3u);
  EXPECT_EQ(pane(1).zoom_calls(), (std::vector<bool>{true, false}));
  EXPECT_EQ(testing::layout(*tab), "1@0,0:26x24 2@27,0:26x24 3@54,0:26x24*");
}

TEST_F(TabFocusTest, NeighboursByDirection) {
  auto tab = three_columns();
  EXPECT_EQ(tab->get_pane_direction(PaneDirection::Right, false), 1u);  // C does not touch A
  EXPECT_EQ(tab->get_pane_direction(PaneDirection::Left, false), std::nullopt);
  EXPECT_EQ(tab->get_pane_direction(PaneDirection::Up, false), std::nullopt);
  EXPECT_EQ(tab->get_pane_direction(PaneDirection::Prev, false), 2u);
  tab->set_active_idx(2);
  EXPECT_EQ(tab->get_pane_direction(PaneDirection::Next, false), 0u);
  EXPECT_EQ(tab->get_pane_direction(PaneDirection::Left, false), 1u);

  tab->set_active_idx(9);  // no active entry: every direction answers 0
  for (auto d : {PaneDirection::Up, PaneDirection::Right, PaneDirection::Next}) {
    EXPECT_EQ(tab->get_pane_direction(d, false), 0u);
  }
}

TEST_F(TabFocusTest, MostRecentlyFocusedNeighbourWins) {
  auto tab = left_and_stack();
  // The split that made C active tagged it, B never was: C wins; after B
  // is focused, B wins.
  EXPECT_EQ(tab->get_pane_direction(PaneDirection::Right, false), 2u);
  tab->set_active_idx(1);
  tab->set_active_idx(0);
  EXPECT_EQ(tab->get_pane_direction(PaneDirection::Right, false), 1u);
}

TEST_F(TabFocusTest, HighestIndexWinsWithoutHistory) {
  Tab tab(cells(80, 24), host_);
  auto a = new_pane();
  (void)a->resize(cells(80, 24));
  tab.assign_pane(a);
  SplitRequest right{SplitDirection::Horizontal, false, false, SplitSize::cells(40)};
  // Insert with the new pane first so that nothing is tagged.
  ASSERT_TRUE(tab.split_and_insert(0, right, new_pane()));  // 2 | 1
  SplitRequest below{SplitDirection::Vertical, false, false, SplitSize::cells(12)};
  ASSERT_TRUE(tab.split_and_insert(1, below, new_pane()));  // 2 | (3 / 1)
  EXPECT_EQ(tab.get_pane_direction(PaneDirection::Right, false), 2u);
}

TEST_F(TabFocusTest, ActivatingByDirectionInvalidatesTheWindow) {
  auto tab = three_columns();
  tab->activate_pane_direction(PaneDirection::Right);
  EXPECT_EQ(tab->get_active_pane()->pane_id(), 2u);
  tab->activate_pane_direction(PaneDirection::Up);  // nothing there
  EXPECT_EQ(host_->events,
            (std::vector<std::string>{"focused 2", "invalidated 7", "invalidated 7"}));
}

TEST_F(TabFocusTest, ZoomRoundTrip) {
  auto tab = three_columns();
  std::string before = testing::layout(*tab);
  EXPECT_FALSE(tab->set_zoomed(true));
  EXPECT_TRUE(tab->set_zoomed(true));  // already zoomed: nothing changes
  EXPECT_EQ(pane(1).size(), cells(80, 24));
  EXPECT_TRUE(tab->set_zoomed(false));
  EXPECT_EQ(testing::layout(*tab), before);
  EXPECT_EQ(pane(1).size(), cells(26, 24));

  // A resize while zoomed reaches the tree when unzoomed.
  tab->toggle_zoom();
  tab->resize(cells(83, 24));
  EXPECT_EQ(pane(1).size(), cells(83, 24));
  EXPECT_EQ(pane(2).size(), cells(26, 24));
  tab->toggle_zoom();
  EXPECT_EQ(testing::layout(*tab), "1@0,0:28x24* 2@29,0:27x24 3@57,0:26x24");
  EXPECT_EQ(pane(2).size(), cells(27, 24));
}

TEST_F(TabFocusTest, Rotation) {
  auto tab = three_columns();
  tab->set_active_idx(1);
  host_->events.clear();
  tab->rotate_clockwise();
  EXPECT_EQ(testing::layout(*tab), "3@0,0:26x24 1@27,0:26x24* 2@54,0:26x24");
  EXPECT_EQ(pane(3).size(), cells(26, 24));
  EXPECT_EQ(host_->count("resized"), 1);
  EXPECT_EQ(host_->count("focused"), 0);

  tab->rotate_counter_clockwise();
  tab->rotate_counter_clockwise();
  EXPECT_EQ(testing::layout(*tab), "2@0,0:26x24 3@27,0:26x24* 1@54,0:26x24");
  // The counter-clockwise rotation is told as well.
  EXPECT_EQ(host_->count("resized"), 3);
}

TEST_F(TabFocusTest, SwapKeepingOrPassingFocus) {
  auto tab = left_and_stack();  // 1 | (2 / 3), 1 active
  tab->swap_active_with_index(2, true);
  // The active index follows pane 1 to its new place.
  EXPECT_EQ(testing::layout(*tab), "3@0,0:39x24 2@40,0:40x11 1@40,12:40x12*");
  EXPECT_EQ(pane(1).size(), cells(40, 12));
  EXPECT_EQ(pane(3).size(), cells(39, 24));
  EXPECT_EQ(host_->events.back(), "focused 1");

  tab->swap_active_with_index(1, false);
  // The active index stays: the pane that moved into it gets the focus.
  EXPECT_EQ(testing::layout(*tab), "3@0,0:39x24 1@40,0:40x11 2@40,12:40x12*");
  EXPECT_EQ(host_->events.back(), "focused 2");
  EXPECT_EQ(pane(1).focus_calls().back(), false);

  tab->swap_active_with_index(7, true);  // beyond the last pane
  EXPECT_EQ(testing::layout(*tab), "3@0,0:39x24 1@40,0:40x11 2@40,12:40x12*");
}

TEST_F(TabFocusTest, SwapWhileZoomedOnAnotherIndexMovesTreePanesOnly) {
  auto tab = three_columns();
  tab->toggle_zoom();      // pane 1 zoomed
  tab->set_active_idx(1);  // the active index moves while zoomed
  tab->swap_active_with_index(2, false);
  EXPECT_EQ(testing::layout(*tab, true), "1@0,0:26x24 3@27,0:26x24* 2@54,0:26x24");
  EXPECT_EQ(pane(1).size(), cells(80, 24));  // still shown over the whole tab
}

}  // namespace
}  // namespace mux
