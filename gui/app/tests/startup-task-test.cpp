// Whether a domain already has panes, in any workspace or in a given one:
// what decides that the start-up makes no window of its own.

#include "gui/app/startup-task.h"

#include <gtest/gtest.h>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "test-support/mux/pty-pane.h"

namespace gui::app {
namespace {

// A domain that is only an id and a name; the rest stays as mux::Domain has it.
class Named : public mux::Domain {
 public:
  explicit Named(std::string name) : name_(std::move(name)) {}
  mux::DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return name_; }

 private:
  // Taken anew for each object, so the test's two domains differ by id as well as by name.
  mux::DomainId id_ = mux::alloc_domain_id();
  std::string name_;
};

TEST(HavePanesInDomainAndWorkspace, CountsPanesOfTheDomainInTheWorkspacesWindows) {
  auto loop = executor::EventLoop::create();
  ASSERT_TRUE(loop);
  (*loop)->install_as_schedulers();
  auto with_panes = std::make_shared<Named>("local");
  auto without = std::make_shared<Named>("other");
  auto mux = std::make_shared<mux::Mux>(with_panes);
  mux->add_domain(without);
  mux::Mux::set_mux(mux);
  {
    // One window in workspace "a" whose tab holds a pane of `with_panes`.
    auto pane = test_support::PtyPane::spawn({.argv = {"sleep", "60"}, .domain_id = with_panes->domain_id()});
    ASSERT_TRUE(pane) << pane.error().to_string();
    auto tab = std::make_shared<mux::Tab>(mux::TerminalSize{24, 80, 0, 0, 0});
    tab->assign_pane(*pane);
    ASSERT_TRUE(mux->add_tab_and_active_pane(tab));
    mux::WindowId window = 0;
    {
      // The builder ends with this block, before the cases are checked; only the window's id is
      // kept, for kill_window below.
      auto builder = mux->new_empty_window(std::string("a"));
      window = builder.window_id;
      ASSERT_TRUE(mux->add_tab_to_window(tab, window));
    }
    // No workspace means any of them. "b" has no window, so with_panes counts there as having
    // none; `without` is known to the mux but owns no pane, so it is false even in "a", where the
    // other domain's pane is.
    const std::vector<std::tuple<std::shared_ptr<mux::Domain>, std::optional<std::string>, bool>> cases = {
        {with_panes, std::nullopt, true},
        {with_panes, "a", true},
        {with_panes, "b", false},
        {without, std::nullopt, false},
        {without, "a", false},
    };
    for (const auto& [domain, workspace, expected] : cases) {
      EXPECT_EQ(have_panes_in_domain_and_workspace(*mux, *domain, workspace), expected)
          << domain->domain_name() << " " << workspace.value_or("(none)");
    }
    // Killed while the mux is still set; the end of the block then drops the test's own hold on
    // pane and tab before the shutdown.
    mux->kill_window(window);
  }
  mux::Mux::shutdown();
  mux.reset();
  // The loop dies with this test, so schedulers that drop their task replace the ones it
  // installed.
  executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
}

}  // namespace
}  // namespace gui::app
