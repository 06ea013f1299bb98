// A pane's alerts on the main thread: titles go to its tab or window, and
// every alert is announced, also for a pane that is gone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "mux/notify/pane-alert.h"
#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

using ::testing::ElementsAre;

using PaneAlertTest = MuxFixture;

TEST_F(PaneAlertTest, TitleAlertsRetitleTheTabAndTheWindow) {
  WindowId window = new_window(1);
  auto tab = (*mux_->get_window(window))->get_active();
  PaneId pane = tab->get_active_pane()->pane_id();
  PaneAlertHandler handler(pane);
  std::thread([&] {
    handler.alert(term::Alert::TabTitleChanged{"tab title"});
    handler.alert(term::Alert::WindowTitleChanged{"window title"});
  }).join();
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
  post_pane_alert(999999, term::Alert::Bell{});
  drain();
  auto seen = recorder_->all();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], MuxNotification(MuxNotification::Alert{999999, term::Alert::Bell{}}));
}

}  // namespace
}  // namespace mux::testing
