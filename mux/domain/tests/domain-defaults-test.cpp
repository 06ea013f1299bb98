// The default spawn, split, move and label of a domain that supplies only
// spawn_pane.

#include <gtest/gtest.h>

#include "executor/schedule/spawn.h"
#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

// Spawns fake panes; can be told to fail or to run a step while it spawns.
class FakePaneDomain : public TestDomain {
 public:
  FakePaneDomain() : TestDomain("fake") {}
  executor::Task<errors::Result<std::shared_ptr<Pane>>> spawn_pane(
      TerminalSize size, std::optional<pty::CommandBuilder>, std::optional<std::string>) override {
    // Counted before the failure check, so a refused call counts too.
    ++spawns;
    if (fail) co_return errors::fail("no program");
    // Runs before the pane exists, which lets a test change the mux between the caller's first
    // checks and the arrival of the new pane.
    if (while_spawning) while_spawning();
    // The pane is not added to the mux here, yet the tests expect to find it there after the
    // default spawn.
    auto pane = std::make_shared<FakePane>(alloc_pane_id(), domain_id());
    (void)pane->resize(size);
    co_return pane;
  }
  int spawns = 0;
  bool fail = false;
  std::function<void()> while_spawning;
};

class DomainDefaultsTest : public MuxFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because mux_ is used two lines further on.
    MuxFixture::SetUp();
    fake_ = std::make_shared<FakePaneDomain>();
    mux_->add_domain(fake_);
  }
  template <class T>
  T run(executor::Task<T> task) {
    // The task is started on the executor and the loop is turned until it finishes; only then may
    // its result be taken.
    auto handle = executor::spawn(std::move(task));
    loop_->run_until(std::function<bool()>([&] { return handle.is_finished(); }));
    return handle.take();
  }
  std::string error_of(const errors::Result<std::shared_ptr<Pane>>& result) {
    return result ? "no error" : result.error().to_string();
  }
  std::shared_ptr<FakePaneDomain> fake_;
};

const SplitRequest kRight{SplitDirection::Horizontal, true, false, SplitSize::percent(50)};

TEST_F(DomainDefaultsTest, SpawnOpensATabInTheWindow) {
  auto builder = mux_->new_empty_window();
  const WindowId window = builder.window_id;
  auto tab = run(fake_->spawn({24, 80, 0, 0, 96}, std::nullopt, std::nullopt, window));
  ASSERT_TRUE(tab);
  // Compares pointers: the tab returned must be the very object the window holds, not a
  // look-alike.
  EXPECT_EQ(mux_->get_active_tab_for_window(window), *tab);
  auto pane = (*tab)->get_active_pane();
  ASSERT_TRUE(pane);
  EXPECT_EQ(mux_->get_pane(pane->pane_id()), pane);
  EXPECT_EQ(pane->domain_id(), fake_->domain_id());
}

TEST_F(DomainDefaultsTest, SpawnFailuresAreReported) {
  auto builder = mux_->new_empty_window();
  const WindowId window = builder.window_id;
  fake_->fail = true;
  auto failed = run(fake_->spawn({24, 80, 0, 0, 96}, std::nullopt, std::nullopt, window));
  ASSERT_FALSE(failed);
  // The prefix is not part of the fake's own message, which is just "no program"; the default
  // spawn adds it.
  EXPECT_EQ(failed.error().to_string(), "spawn: no program");

  fake_->fail = false;
  // The missing window is noticed only after the pane has been spawned, which is why one pane
  // remains below. The first, failed attempt made none.
  auto no_window = run(fake_->spawn({24, 80, 0, 0, 96}, std::nullopt, std::nullopt, 9999));
  ASSERT_FALSE(no_window);
  EXPECT_EQ(no_window.error().to_string(), "no such window 9999");
  // Nothing is undone: the tab and its pane stay filed.
  EXPECT_EQ(mux_->iter_panes().size(), 1u);
}

TEST_F(DomainDefaultsTest, SplitInsertsTheNewPaneBesideTheOldOne) {
  WindowId window = new_window(1);
  auto tab = mux_->get_active_tab_for_window(window);
  auto old_pane = tab->get_active_pane();
  auto pane = run(fake_->split_pane(SplitPaneSource::spawn(), tab->tab_id(), old_pane->pane_id(), kRight));
  ASSERT_TRUE(pane) << error_of(pane);
  EXPECT_EQ(tab->iter_panes_ignoring_zoom().size(), 2u);
  // The width is read from the fake pane itself, so this checks the size the pane was given, not
  // just the tab's layout.
  EXPECT_EQ(std::dynamic_pointer_cast<FakePane>(*pane)->size().cols, 40u);
}

TEST_F(DomainDefaultsTest, SplitRefusals) {
  WindowId window = new_window(1);
  auto tab = mux_->get_active_tab_for_window(window);
  const PaneId pane_id = tab->get_active_pane()->pane_id();

  EXPECT_EQ(error_of(run(fake_->split_pane(SplitPaneSource::spawn(), 9999, pane_id, kRight))),
            "no such tab 9999");
  EXPECT_EQ(error_of(run(fake_->split_pane(SplitPaneSource::spawn(), tab->tab_id(), 9999, kRight))),
            "no such pane 9999");
  // Both unknown ids are refused before spawn_pane is reached, so no program is started for a
  // split that cannot happen.
  EXPECT_EQ(fake_->spawns, 0);

  // The pane to split goes away while the new program starts.
  fake_->while_spawning = [&] { (void)tab->remove_pane(pane_id); };
  // The pane passed the first check and was removed during the spawn, so this error shows that it
  // is looked up again afterwards.
  EXPECT_EQ(
      error_of(run(fake_->split_pane(SplitPaneSource::spawn(), tab->tab_id(), pane_id, kRight))),
      fmt::format("no such pane {}", pane_id));
}

TEST_F(DomainDefaultsTest, MovingTheOnlyPaneOfATabRemovesTheEmptiedTab) {
  WindowId window = new_window(2);
  std::shared_ptr<Tab> first;
  std::shared_ptr<Tab> second;
  {
    // The block lets go of the window before the split alters its tabs; the tabs themselves are
    // kept by shared pointers.
    auto w = mux_->get_window(window);
    first = (*w)->tabs()[0];
    second = (*w)->tabs()[1];
  }
  const PaneId target = first->get_active_pane()->pane_id();
  const PaneId moved = second->get_active_pane()->pane_id();
  auto pane = run(fake_->split_pane(SplitPaneSource::move(moved), first->tab_id(), target, kRight));
  ASSERT_TRUE(pane) << error_of(pane);
  // The same id as before shows that the existing pane was moved and no new one spawned.
  EXPECT_EQ((*pane)->pane_id(), moved);
  EXPECT_EQ(first->iter_panes_ignoring_zoom().size(), 2u);
  // The local pointer still keeps the tab object alive, so the question is whether the mux has
  // dropped it.
  EXPECT_FALSE(mux_->get_tab(second->tab_id()));

  EXPECT_EQ(error_of(run(
                fake_->split_pane(SplitPaneSource::move(9999), first->tab_id(), target, kRight))),
            "no such pane 9999");
}

// The pane to split refuses its new size, which no check beforehand sees.
TEST_F(DomainDefaultsTest, AMovedPaneOfAFailedSplitReturnsToItsWindow) {
  WindowId window = new_window(2);
  std::shared_ptr<Tab> first;
  std::shared_ptr<Tab> second;
  {
    auto w = mux_->get_window(window);
    first = (*w)->tabs()[0];
    second = (*w)->tabs()[1];
  }
  auto target = std::dynamic_pointer_cast<FakePane>(first->get_active_pane());
  ASSERT_TRUE(target);
  // Set only once the pane is in its tab, so the first resize to be refused is the one the split
  // asks for.
  target->fail_resizes(true);
  const PaneId moved = second->get_active_pane()->pane_id();
  EXPECT_EQ(error_of(run(fake_->split_pane(SplitPaneSource::move(moved), first->tab_id(),
                                           target->pane_id(), kRight))),
            "resize refused");
  EXPECT_EQ(first->iter_panes_ignoring_zoom().size(), 1u);
  auto location = mux_->resolve_pane_id(moved);
  ASSERT_TRUE(location) << "the moved pane is in no tab";
  EXPECT_EQ(location->window_id, window);
  EXPECT_FALSE(mux_->get_tab(second->tab_id())) << "the emptied tab stayed";
  // One tab is the untouched first, still with its single pane; the other is a new tab holding the
  // moved pane, since its old tab is gone.
  EXPECT_EQ((*mux_->get_window(window))->len(), 2u);
}

TEST_F(DomainDefaultsTest, TheDefaultsOfMovingAndLabels) {
  auto moved = run(fake_->move_pane_to_new_tab(1, std::nullopt, std::nullopt));
  ASSERT_TRUE(moved);
  // Success without a value differs from an error: the domain reports that it did not do the move
  // itself.
  EXPECT_FALSE(moved->has_value());
  EXPECT_EQ(run(fake_->domain_label()), "fake");
  EXPECT_TRUE(run(fake_->attach(std::nullopt)));
  EXPECT_EQ(fake_->state(), AttachState::Attached);
  // A domain without spawn_pane of its own cannot spawn.
  EXPECT_EQ(error_of(run(domain_->spawn_pane({24, 80, 0, 0, 96}, std::nullopt, std::nullopt))),
            "domain local cannot spawn panes");
}

}  // namespace
}  // namespace mux::testing
