// Explicit removal of panes, tabs and windows, pruning, and the Empty
// announcement, with and without an Activity alive.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using MuxRemoveTest = MuxFixture;

TEST_F(MuxRemoveTest, AnActivityHoldsOffEmptyUntilItIsReleased) {
  WindowId window = new_window(1);
  auto pane = (*mux_->get_window(window))->get_active()->get_active_pane();
  {
    // While this lives the pane is removed and announced at once, but its window is kept even
    // though it is now empty, and Empty is held back with it.
    Activity activity;
    mux_->remove_pane(pane->pane_id());
    EXPECT_EQ(recorder_->count("PaneRemoved"), 1);
    EXPECT_EQ(recorder_->count("Empty"), 0);
    EXPECT_TRUE(mux_->get_window(window));
  }
  // Releasing the Activity sets off the prune, whose work is finished by running the main loop.
  drain();
  EXPECT_EQ(recorder_->count("Empty"), 1);
  EXPECT_FALSE(mux_->get_window(window));
}

TEST_F(MuxRemoveTest, TwoActivitiesPruneOnlyAfterTheLast) {
  WindowId window = new_window(1);
  auto pane = (*mux_->get_window(window))->get_active()->get_active_pane();
  auto first = std::make_unique<Activity>();
  auto second = std::make_unique<Activity>();
  mux_->remove_pane_internal(pane->pane_id());
  // One Activity is still alive, so running the loop here must leave the empty window alone.
  // Pruning depends on how many are left, not on a release as such.
  first.reset();
  drain();
  EXPECT_TRUE(mux_->get_window(window));
  second.reset();
  drain();
  EXPECT_FALSE(mux_->get_window(window));
}

TEST_F(MuxRemoveTest, RemovingTheOnlyTabOfAWindowRemovesTheWindow) {
  WindowId window = new_window(1);
  auto tab = (*mux_->get_window(window))->get_active();
  recorder_->clear();
  // The removed tab is handed back, and the shared pointer keeps it and its pane usable for the
  // checks below, though the registry no longer knows it.
  EXPECT_EQ(mux_->remove_tab(tab->tab_id()), tab);
  EXPECT_FALSE(mux_->get_window(window));
  EXPECT_FALSE(mux_->get_tab(tab->tab_id()));
  // Removal works from the inside out: the pane, then the window left without tabs, then Empty
  // because no window is left.
  EXPECT_THAT(recorder_->texts({"PaneRemoved", "WindowRemoved", "Empty"}),
              ElementsAre(fmt::format("PaneRemoved({})", tab->get_active_pane()->pane_id()),
                          fmt::format("WindowRemoved({})", window), "Empty()"));
}

TEST_F(MuxRemoveTest, KillingAWindowDetachesEachDetachableDomainOnce) {
  // The `true` makes this domain detachable; the fixture's own domain is not, and its count must
  // stay at 0.
  auto remote = std::make_shared<TestDomain>("remote", true);
  mux_->add_domain(remote);
  WindowId window;
  {
    auto builder = mux_->new_empty_window();
    window = builder.window_id;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(mux_->add_tab_to_window(new_tab(new_pane(remote->domain_id())), window));
    }
    ASSERT_TRUE(mux_->add_tab_to_window(new_tab(), window));
  }
  drain();
  mux_->kill_window(window);
  // Three of the four tabs hold panes of this domain, yet it is detached once and not three times.
  // All 3 + 1 panes are still announced as removed.
  EXPECT_EQ(remote->detaches, 1);
  EXPECT_EQ(domain_->detaches, 0);
  EXPECT_THAT(mux_->iter_panes(), IsEmpty());
  EXPECT_EQ(recorder_->count("PaneRemoved"), 4);
}

TEST_F(MuxRemoveTest, RemovingAnUnknownTabRemovesNothing) {
  new_window(1);
  // An unknown tab gives null. The pane and window calls below have no result and ignore an
  // unknown id, and the pane that does exist stays.
  EXPECT_EQ(mux_->remove_tab_internal(999999), nullptr);
  EXPECT_EQ(mux_->iter_panes().size(), 1u);
  mux_->remove_pane(999999);
  mux_->kill_window(999999);
  EXPECT_EQ(recorder_->count("PaneRemoved"), 0);
}

TEST_F(MuxRemoveTest, APruneRemovesTabsWhosePanesAreAllDead) {
  WindowId window = new_window(2);
  auto tabs = (*mux_->get_window(window))->tabs();
  auto dead = std::dynamic_pointer_cast<FakePane>(tabs[0]->get_active_pane());
  // A second, dead pane in the same tab.
  auto other = new_pane();
  other->set_dead(true);
  SplitRequest request{SplitDirection::Horizontal, true, false, SplitSize::percent(50)};
  ASSERT_TRUE(tabs[0]->split_and_insert(0, request, other).has_value());
  ASSERT_TRUE(mux_->add_pane(other).has_value());
  // With this the two panes of the first tab are both dead, which is what lets the prune take the
  // tab; the second tab still has a live pane.
  dead->set_dead(true);
  recorder_->clear();

  mux_->prune_dead_windows();
  drain();
  EXPECT_FALSE(mux_->get_tab(tabs[0]->tab_id()));
  // One of two tabs is left, so the window stays and Empty is not announced, although two panes
  // went.
  EXPECT_EQ((*mux_->get_window(window))->len(), 1u);
  EXPECT_EQ(recorder_->count("PaneRemoved"), 2);
  EXPECT_EQ(recorder_->count("Empty"), 0);
}

TEST_F(MuxRemoveTest, APruneWhileTheWindowsAreHeldChangesNothing) {
  WindowId window = new_window(1);
  auto pane = std::dynamic_pointer_cast<FakePane>(
      (*mux_->get_window(window))->get_active()->get_active_pane());
  pane->set_dead(true);
  recorder_->clear();
  {
    // The handle holds the windows on the same thread that prunes. A prune that waited for them
    // would never return, so it gives up and changes nothing, and the dead pane stays filed.
    auto held = mux_->get_window(window);
    mux_->prune_dead_windows();
  }
  EXPECT_THAT(recorder_->texts(), IsEmpty());
  EXPECT_EQ(mux_->iter_panes().size(), 1u);
}

TEST_F(MuxRemoveTest, ADetachedDomainTakesItsPanesWithIt) {
  auto remote = std::make_shared<TestDomain>("remote", true);
  mux_->add_domain(remote);
  WindowId window = new_window(1);
  auto tab = (*mux_->get_window(window))->get_active();
  auto theirs = new_pane(remote->domain_id());
  SplitRequest request{SplitDirection::Vertical, true, false, SplitSize::percent(50)};
  // The tab now has one pane of each domain, so removing one domain's panes can't empty it.
  ASSERT_TRUE(tab->split_and_insert(0, request, theirs).has_value());
  ASSERT_TRUE(mux_->add_pane(theirs).has_value());

  // Takes out the panes of this domain and nothing else: the tab keeps its other pane, its window
  // stays, and the domain itself remains registered.
  mux_->remove_domain_panes(remote->domain_id());
  drain();
  EXPECT_FALSE(mux_->get_pane(theirs->pane_id()));
  EXPECT_EQ(tab->count_panes(), 1u);
  EXPECT_TRUE(mux_->get_window(window));
  EXPECT_EQ(mux_->get_domain(remote->domain_id()), remote);
}

}  // namespace
}  // namespace mux::testing
