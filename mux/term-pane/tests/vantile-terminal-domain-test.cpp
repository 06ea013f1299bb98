// The in-process panes' domain: it makes no panes, but a pane from another
// domain can be moved beside an in-process one; its fixed answers.

#include <gtest/gtest.h>

#include "executor/schedule/spawn.h"
#include "mux/term-pane/allocate-terminal.h"
#include "mux/term-pane/vantile-terminal-domain.h"
#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

// Tests build a tab around an in-process pane and run the domain's coroutines to their end on the
// test's own thread of control.
class VantileTerminalDomainTest : public MuxFixture {
 protected:
  template <class T>
  T run(executor::Task<T> task) {
    // The task is only scheduled here. run_until has to drive it until the handle reports an end,
    // and only then is there a result to take.
    auto handle = executor::spawn(std::move(task));
    EXPECT_TRUE(run_until([&] { return handle.is_finished(); }));
    return handle.take();
  }

  // A new window whose one tab holds an in-process pane.
  std::shared_ptr<Tab> in_process_tab() {
    // The terminal is the receiving end of the pane's input, so it is moved into the fixture.
    // Dropped here, it would leave the pane with a closed channel.
    auto [terminal, pane] = allocate_vantile_terminal({24, 80, 0, 0, 0}, nullptr);
    terminal_ = std::move(terminal);
    auto tab = std::make_shared<Tab>(TerminalSize{24, 80, 0, 0, 0});
    // The pane goes in before the tab is added to the mux, because the next call deals with the
    // tab's active pane too.
    tab->assign_pane(pane);
    EXPECT_TRUE(mux_->add_tab_and_active_pane(tab).has_value());
    // The builder stays in scope until the function returns, so the window already has its tab
    // when the builder is destroyed.
    auto builder = mux_->new_empty_window();
    EXPECT_TRUE(mux_->add_tab_to_window(tab, builder.window_id).has_value());
    return tab;
  }

  // A member initializer runs for each test's fixture object, so every test has a domain with a
  // newly allocated id.
  std::shared_ptr<VantileTerminalDomain> domain =
      std::make_shared<VantileTerminalDomain>(alloc_domain_id());
  std::unique_ptr<VantileTerminal> terminal_;
};

TEST_F(VantileTerminalDomainTest, SpawningATabOrASplitWithANewPaneFails) {
  mux_->add_domain(domain);
  auto window = new_window(1);
  // Only the innermost cause is compared here, which leaves room for context added on the way
  // through spawn. The split below compares the whole text.
  auto tab = run(domain->spawn({24, 80, 0, 0, 0}, std::nullopt, std::nullopt, window));
  ASSERT_FALSE(tab.has_value());
  EXPECT_EQ(tab.error().root_message(), "cannot spawn panes in a VantileTerminalPane");

  auto host = in_process_tab();
  const PaneId in_process = host->get_active_pane()->pane_id();
  // The host pane exists and is in a tab, so the failure comes from asking for a new pane, not
  // from a bad target.
  auto split =
      run(domain->split_pane(SplitPaneSource::spawn(), host->tab_id(), in_process, SplitRequest{}));
  ASSERT_FALSE(split.has_value());
  EXPECT_EQ(split.error().to_string(), "cannot spawn panes in a VantileTerminalPane");
}

TEST_F(VantileTerminalDomainTest, APaneMovedBesideAnInProcessPaneSplitsItsTab) {
  mux_->add_domain(domain);
  auto host = in_process_tab();
  const PaneId in_process = host->get_active_pane()->pane_id();
  const WindowId other = new_window(1);
  const PaneId moved = mux_->get_active_tab_for_window(other)->get_active_pane()->pane_id();
  // With a move as the source no new pane has to be spawned, so the refusal in spawn_pane does not
  // come into play.
  auto split = run(
      domain->split_pane(SplitPaneSource::move(moved), host->tab_id(), in_process, SplitRequest{}));
  ASSERT_TRUE(split.has_value()) << split.error().to_string();
  // The same id shows that the existing pane was moved, not replaced by a new one, and the host
  // tab now holds two.
  EXPECT_EQ((*split)->pane_id(), moved);
  EXPECT_EQ(host->iter_panes_ignoring_zoom().size(), 2u);
  // The move took the other window's pane away. The window's removal is waited for, as it need not
  // be finished when the split returns.
  EXPECT_TRUE(run_until([&] { return !mux_->get_window(other).has_value(); }))
      << "the window left empty goes";
}

TEST_F(VantileTerminalDomainTest, FixedAnswers) {
  EXPECT_EQ(domain->domain_name(), "VantileTerminalDomain");
  EXPECT_EQ(run(domain->domain_label()), "VantileTerminalDomain");
  EXPECT_FALSE(domain->spawnable());
  EXPECT_FALSE(domain->detachable());
  EXPECT_EQ(domain->state(), AttachState::Attached);
  EXPECT_TRUE(run(domain->attach(std::nullopt)).has_value());
  // The result has two layers: the call succeeds, but the optional inside is empty, so no tab was
  // made for the pane.
  auto moved = run(domain->move_pane_to_new_tab(1, std::nullopt, std::nullopt));
  ASSERT_TRUE(moved.has_value());
  EXPECT_FALSE(moved->has_value());
  auto detached = domain->detach();
  ASSERT_FALSE(detached.has_value());
  EXPECT_EQ(detached.error().to_string(), "detach not implemented for VantileTerminalDomain");
}

}  // namespace
}  // namespace mux::testing
