// The active tab after removals, with and without returning to the last
// active tab, and what each window operation announces.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WindowTest : public MuxFixture {
 protected:
  // A window of tabs named A, B, C ... with `active` active and, when given,
  // `last` as its last active tab.
  WindowId make(std::size_t tabs, std::size_t active, std::optional<std::size_t> last) {
    WindowId id = new_window(tabs);
    auto window = mux_->get_window_mut(id);
    if (last) {
      (*window)->set_active_without_saving(*last);
      (*window)->save_and_then_set_active(active);
    } else {
      (*window)->set_active_without_saving(active);
    }
    return id;
  }
  char name_of_active(WindowId id) {
    auto window = mux_->get_window(id);
    auto active = (*window)->get_active();
    return static_cast<char>('A' + (active->tab_id() - first_tab_));
  }
  void remember_first_tab(WindowId id) { first_tab_ = (*mux_->get_window(id))->tabs()[0]->tab_id(); }

  TabId first_tab_ = 0;
};

struct RemovalCase {
  std::size_t tabs;
  std::size_t active;
  std::optional<std::size_t> last_active;
  std::size_t removed;
  bool switch_to_last;
  char expected_active;
};

TEST_F(WindowTest, TheActiveTabAfterARemoval) {
  const RemovalCase cases[] = {
      // [A, B, C]: closing the active B or C, option off and on (A last active).
      {3, 1, 0, 1, false, 'C'},
      {3, 2, 0, 2, false, 'B'},
      {3, 1, 0, 1, true, 'A'},
      {3, 2, 0, 2, true, 'A'},
      // Closing a tab that is not active keeps the active one.
      {3, 0, std::nullopt, 2, false, 'A'},
      {3, 2, 0, 1, true, 'C'},
      // The last active tab behind the closed one is found by its id.
      {4, 1, 2, 1, true, 'C'},
      // Without a last active tab the option changes nothing.
      {3, 1, std::nullopt, 1, true, 'C'},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tabs << " tabs, active " << c.active << ", remove "
                                      << c.removed << ", option " << c.switch_to_last);
    set_options({.switch_to_last_active_tab_when_closing_tab = c.switch_to_last});
    WindowId id = make(c.tabs, c.active, c.last_active);
    remember_first_tab(id);
    {
      auto window = mux_->get_window_mut(id);
      (*window)->remove_by_idx(c.removed);
      EXPECT_EQ((*window)->len(), c.tabs - 1);
    }
    EXPECT_EQ(name_of_active(id), c.expected_active);
  }
}

TEST_F(WindowTest, RemovingTheOnlyTabInvalidatesTwice) {
  WindowId id = new_window(1);
  recorder_->clear();
  auto window = mux_->get_window_mut(id);
  (*window)->remove_by_idx(0);
  EXPECT_TRUE((*window)->is_empty());
  EXPECT_EQ((*window)->get_active_idx(), 0u);
  EXPECT_THAT(recorder_->texts(), ElementsAre(fmt::format("WindowInvalidated({})", id),
                                              fmt::format("WindowInvalidated({})", id)));
}

TEST_F(WindowTest, RemovingAnotherTabDoesNotTakeTheFocusFromTheActiveOne) {
  WindowId id = new_window(3);
  auto window = mux_->get_window_mut(id);
  auto a = std::dynamic_pointer_cast<FakePane>((*window)->get_by_idx(0)->get_active_pane());
  auto c = std::dynamic_pointer_cast<FakePane>((*window)->get_by_idx(2)->get_active_pane());
  (*window)->remove_by_idx(2);
  EXPECT_EQ((*window)->get_active_idx(), 0u);
  EXPECT_THAT(a->focus_calls(), IsEmpty());

  (*window)->save_and_then_set_active(1);
  EXPECT_THAT(a->focus_calls(), ElementsAre(false));
  EXPECT_THAT(c->focus_calls(), IsEmpty());
}

TEST_F(WindowTest, ChangesThatChangeNothingAnnounceNothing) {
  WindowId id = new_window(2);
  auto window = mux_->get_window_mut(id);
  (*window)->set_title("t");
  (*window)->set_workspace("w");
  recorder_->clear();
  (*window)->save_and_then_set_active(0);
  (*window)->set_title("t");
  (*window)->set_workspace("w");
  EXPECT_THAT(recorder_->texts(), IsEmpty());
  EXPECT_FALSE((*window)->last_active());

  (*window)->save_and_then_set_active(1);
  EXPECT_EQ((*window)->last_active(), (*window)->get_by_idx(0)->tab_id());
  EXPECT_EQ((*window)->get_last_active_idx(), 0u);
  (*window)->set_title("u");
  EXPECT_THAT(recorder_->texts(),
              ElementsAre(fmt::format("WindowInvalidated({})", id),
                          fmt::format("WindowTitleChanged({}, \"u\")", id)));
}

TEST_F(WindowTest, PruningDropsDeadTabsAndTabsTheRegistryNoLongerHolds) {
  WindowId id = new_window(3);
  auto window = mux_->get_window_mut(id);
  auto tabs = (*window)->tabs();
  std::dynamic_pointer_cast<FakePane>(tabs[0]->get_active_pane())->set_dead(true);
  recorder_->clear();
  // tabs[1] is alive but no longer filed.
  (*window)->prune_dead_tabs({tabs[0]->tab_id(), tabs[2]->tab_id()});
  ASSERT_EQ((*window)->len(), 1u);
  EXPECT_EQ((*window)->get_by_idx(0), tabs[2]);
  EXPECT_EQ(recorder_->texts().back(), fmt::format("WindowInvalidated({})", id));
}

TEST_F(WindowTest, InsertingPutsTheTabInPlaceWithoutMovingTheActiveIndex) {
  WindowId id = new_window(2);
  auto extra = new_tab();
  auto window = mux_->get_window_mut(id);
  (*window)->insert(0, extra);
  EXPECT_EQ((*window)->get_by_idx(0), extra);
  EXPECT_EQ((*window)->get_active_idx(), 0u);
  EXPECT_EQ((*window)->idx_by_id(extra->tab_id()), 0u);
  EXPECT_TRUE((*window)->can_close_without_prompting());
}

}  // namespace
}  // namespace mux::testing
