// A pane's alerts on the main thread: titles go to its tab or window, every
// alert is announced, also for a pane that is gone, and alerts that wait
// merge where a later one supersedes an earlier.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "mux/notify/pane-alert.h"
#include "mux/notify/pending-alerts.h"
#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

using ::testing::ElementsAre;

using PaneAlertTest = MuxFixture;

// Each title alert must retitle first and be announced second, so in the recorded order the title
// change stands before its Alert.
TEST_F(PaneAlertTest, TitleAlertsRetitleTheTabAndTheWindow) {
  WindowId window = new_window(1);
  auto tab = (*mux_->get_window(window))->get_active();
  PaneId pane = tab->get_active_pane()->pane_id();
  PaneAlertHandler handler(pane);
  // Raised on another thread, as alerts may be when output is applied there. The join makes sure
  // both are waiting before the main thread's work is drained.
  std::thread([&] {
    handler.alert(term::Alert::TabTitleChanged{"tab title"});
    handler.alert(term::Alert::WindowTitleChanged{"window title"});
  }).join();
  // Drops what creating the window recorded, so that only the effects of the alerts are compared.
  recorder_->clear();
  drain();
  EXPECT_EQ(tab->get_title(), "tab title");
  EXPECT_EQ((*mux_->get_window(window))->title(), "window title");
  EXPECT_THAT(recorder_->texts({"TabTitleChanged", "WindowTitleChanged", "Alert"}),
              ElementsAre(fmt::format("TabTitleChanged({}, \"tab title\")", tab->tab_id()),
                          ::testing::StartsWith("Alert("),
                          fmt::format("WindowTitleChanged({}, \"window title\")", window),
                          ::testing::StartsWith("Alert(")));
}

TEST_F(PaneAlertTest, AnAlertOfAGonePaneIsStillAnnounced) {
  // No pane has this id, so resolving it finds no location; the alert must be announced all the
  // same, and as the only notification.
  post_pane_alert(999999, term::Alert::Bell{});
  drain();
  auto seen = recorder_->all();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], MuxNotification(MuxNotification::Alert{999999, term::Alert::Bell{}}));
}

TEST(PendingAlertsTest, ALaterAlertOfTheSameKindTakesTheEarliersPlace) {
  using A = term::Alert;
  // A separate object, not the one post_pane_alert uses, so nothing left waiting by another test
  // can change the results of add.
  PendingAlerts pending;
  EXPECT_TRUE(pending.add(1, A::Bell{}));
  EXPECT_FALSE(pending.add(1, A::WindowTitleChanged{"one"}));
  EXPECT_FALSE(pending.add(1, A::ToastNotification{std::nullopt, "first", false}));
  EXPECT_FALSE(pending.add(1, A::SetUserVar{"a", "1"}));
  EXPECT_FALSE(pending.add(1, A::SetUserVar{"b", "1"}));
  // Each of these bells replaces the first one in its slot, so the list doesn't grow, and add
  // stays false because the pane already has alerts waiting.
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(pending.add(1, A::Bell{}));
  EXPECT_FALSE(pending.add(1, A::WindowTitleChanged{"two"}));
  EXPECT_FALSE(pending.add(1, A::ToastNotification{std::nullopt, "second", false}));
  EXPECT_FALSE(pending.add(1, A::SetUserVar{"a", "2"}));
  EXPECT_FALSE(pending.add(1, A::SetUserVar{"b", "1"}));
  // Another pane's wait on its own.
  EXPECT_TRUE(pending.add(2, A::Bell{}));
  // Of the 1009 alerts added for pane 1, seven are left. Title "two" sits where "one" was, and the
  // second b=1 merged with the first, while a=2 differs from a=1 and is queued at the end. Both
  // toasts remain.
  EXPECT_THAT(pending.take(1),
              ElementsAre(A(A::Bell{}), A(A::WindowTitleChanged{"two"}),
                          A(A::ToastNotification{std::nullopt, "first", false}), A(A::SetUserVar{"a", "1"}),
                          A(A::SetUserVar{"b", "1"}), A(A::ToastNotification{std::nullopt, "second", false}),
                          A(A::SetUserVar{"a", "2"})));
  EXPECT_TRUE(pending.take(1).empty());
  // Once taken, the next alert starts a new wait.
  EXPECT_TRUE(pending.add(1, A::Bell{}));
  // Taking pane 1 and adding to it again has left pane 2's bell alone.
  EXPECT_THAT(pending.take(2), ElementsAre(A(A::Bell{})));
}

// Only the first alert finds nothing waiting and starts a task; the other 999 replace it in place.
TEST_F(PaneAlertTest, TheLastTitleOfManyRaisedMeanwhileIsTheOneShown) {
  WindowId window = new_window(1);
  auto tab = (*mux_->get_window(window))->get_active();
  PaneId pane = tab->get_active_pane()->pane_id();
  PaneAlertHandler handler(pane);
  // All titles are raised before drain is called. If the task could run in between, an earlier
  // title might be taken and shown as well.
  std::thread([&] {
    for (int i = 0; i < 1000; ++i) handler.alert(term::Alert::TabTitleChanged{fmt::format("title {}", i)});
  }).join();
  recorder_->clear();
  drain();
  EXPECT_EQ(tab->get_title(), "title 999");
  // One change in all: the tab never sees the titles from 0 to 998.
  EXPECT_THAT(recorder_->texts({"TabTitleChanged"}),
              ElementsAre(fmt::format("TabTitleChanged({}, \"title 999\")", tab->tab_id())));
}

}  // namespace
}  // namespace mux::testing
