// Which multiplexer notifications concern a window: pane-level ones while
// the window exists, window- and tab-level ones for this window only, and
// never the registry's own bookkeeping.

#include <gtest/gtest.h>

#include "executor/schedule/schedulers.h"
#include "gui/term-window/mux-subscription.h"
#include "mux/tab/tab.h"

namespace gui::term_window {
namespace {

using N = mux::MuxNotification;

// Checks the window's notification filter and its output claims, each alone and then working
// together behind a subscription. The filter is called directly against a registry holding two
// windows with one tab each, and the claims need no registry at all. The last test sends real
// notifications through the registry and tells by a captured task queue which path each one took.
// Schedulers and the current Mux are process-wide, so the tests that set them install their own
// before use and shut the Mux down at the end.
TEST(MuxSubscriptionTest, NotificationsThatConcernTheWindow) {
  // The registry's deliveries to the main thread are not needed here.
  executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
  auto mux = std::make_shared<mux::Mux>();
  mux::Mux::set_mux(mux);
  // A failed ASSERT returns from the test body at once, so the shutdown sits in a destructor to
  // run on that path too.
  struct Shutdown {
    ~Shutdown() { mux::Mux::shutdown(); }
  } shutdown;
  mux::WindowId mine, other;
  {
    auto a = mux->new_empty_window();
    auto b = mux->new_empty_window();
    mine = a.window_id;
    other = b.window_id;
  }
  auto my_tab = std::make_shared<mux::Tab>(mux::TerminalSize{});
  auto other_tab = std::make_shared<mux::Tab>(mux::TerminalSize{});
  mux->add_tab_no_panes(my_tab);
  mux->add_tab_no_panes(other_tab);
  ASSERT_TRUE(mux->add_tab_to_window(my_tab, mine).has_value());
  ASSERT_TRUE(mux->add_tab_to_window(other_tab, other).has_value());
  // Only two windows were made, so this id names none.
  const mux::WindowId gone = other + 100;

  struct Case {
    const char* name;
    N notification;
    mux::WindowId window;
    bool concerns;
  };
  // No pane 7 is ever added: the pane rows turn on the window id and the kind of notification
  // alone. TabResized and TabTitleChanged carry no window id, so those rows need the tabs really
  // placed in their windows above.
  const Case cases[] = {
      {"output while the window exists", N::PaneOutput{7}, mine, true},
      {"output once the window is gone", N::PaneOutput{7}, gone, false},
      {"pane removed", N::PaneRemoved{7}, mine, true},
      {"pane focused", N::PaneFocused{7}, mine, true},
      {"pane added", N::PaneAdded{7}, mine, false},
      {"window created", N::WindowCreated{mine}, mine, false},
      {"bell", N::Alert{7, term::Alert{term::Alert::Bell{}}}, mine, true},
      {"bell without the window", N::Alert{7, term::Alert{term::Alert::Bell{}}}, gone, false},
      {"toast", N::Alert{7, term::Alert{term::Alert::ToastNotification{}}}, mine, false},
      {"palette change, even without the window",
       N::Alert{7, term::Alert{term::Alert::PaletteChanged{}}}, gone, true},
      {"this window invalidated", N::WindowInvalidated{mine}, mine, true},
      {"another window invalidated", N::WindowInvalidated{other}, mine, false},
      {"tab added here", N::TabAddedToWindow{my_tab->tab_id(), mine}, mine, true},
      {"tab resized here", N::TabResized{my_tab->tab_id()}, mine, true},
      {"tab resized elsewhere", N::TabResized{other_tab->tab_id()}, mine, false},
      {"tab title elsewhere", N::TabTitleChanged{other_tab->tab_id(), "x"}, mine, false},
      {"empty", N::Empty{}, mine, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(concerns_window(c.notification, c.window, *mux), c.concerns) << c.name;
  }
}

TEST(MuxSubscriptionTest, OutputOfAPaneHasOneForwardInFlight) {
  MuxSubscriptionShared shared(1);
  EXPECT_TRUE(shared.claim_output(3));
  EXPECT_FALSE(shared.claim_output(3));
  EXPECT_TRUE(shared.claim_output(4));
  shared.release_output(3);
  EXPECT_TRUE(shared.claim_output(3));
}

// A pane's output reaches the window's forward without a task between, one
// forward in flight per pane until the window releases it; other
// notifications still go through the GUI thread's filter task.
TEST(MuxSubscriptionTest, OutputIsForwardedAtOnceAndFoldedUntilReleased) {
  // Declared before the guard and so destroyed after it: tasks posted during shutdown still land
  // in a live vector. The guard then swaps out the schedulers that hold a reference to it.
  std::vector<executor::Runnable> queued;
  executor::set_schedulers([&](executor::Runnable r) { queued.push_back(std::move(r)); },
                           [&](executor::Runnable r) { queued.push_back(std::move(r)); });
  auto mux = std::make_shared<mux::Mux>();
  mux::Mux::set_mux(mux);
  struct Shutdown {
    ~Shutdown() {
      mux::Mux::shutdown();
      executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    }
  } shutdown;
  const mux::WindowId window = mux->new_empty_window().window_id;
  auto shared = std::make_shared<MuxSubscriptionShared>(window);
  std::vector<mux::PaneId> forwarded;
  subscribe_to_mux(*mux, shared, [&](N n) {
    if (const auto* output = n.get<N::PaneOutput>()) forwarded.push_back(output->pane_id);
  });
  // What making the window queued is not under test.
  queued.clear();

  // The first 7 claims its pane, the second finds the claim held and is dropped, and 8 has a claim
  // of its own, which gives {7, 8}. The empty queue shows the forwards ran inside notify.
  mux->notify(N::PaneOutput{7});
  mux->notify(N::PaneOutput{7});
  mux->notify(N::PaneOutput{8});
  EXPECT_EQ(forwarded, (std::vector<mux::PaneId>{7, 8}));
  EXPECT_TRUE(queued.empty());
  shared->release_output(7);
  mux->notify(N::PaneOutput{7});
  EXPECT_EQ(forwarded, (std::vector<mux::PaneId>{7, 8, 7}));

  mux->notify(N::WindowInvalidated{window});
  EXPECT_EQ(queued.size(), 1u);
  queued.clear();
  // Pane 8 still holds its claim from the first round. Releasing it leaves the closed flag as the
  // only reason the count stays at three.
  shared->closed.store(true);
  shared->release_output(8);
  mux->notify(N::PaneOutput{8});
  EXPECT_EQ(forwarded.size(), 3u);
}

}  // namespace
}  // namespace gui::term_window
