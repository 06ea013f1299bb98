// The registry's lookups, insertions, window announcements and focusing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using MuxRegistryTest = MuxFixture;

TEST_F(MuxRegistryTest, AddingAPaneTwiceFilesItOnceAndAnnouncesItOnce) {
  auto pane = new_pane();
  ASSERT_TRUE(mux_->add_pane(pane).has_value());
  // Adding a pane that is already filed succeeds and does nothing more, so callers need not check
  // first.
  ASSERT_TRUE(mux_->add_pane(pane).has_value());
  EXPECT_EQ(mux_->iter_panes().size(), 1u);
  EXPECT_EQ(mux_->get_pane(pane->pane_id()), pane);
  EXPECT_EQ(recorder_->count("PaneAdded"), 1);
}

TEST_F(MuxRegistryTest, APaneWithoutAReaderStaysFiledUnannounced) {
  struct NoReader : FakePane {
    using FakePane::FakePane;
    errors::Result<std::unique_ptr<pty::PtyReader>> reader() const override {
      // This error comes out of add_pane word for word. The pane is filed before its reader is
      // asked for and is not taken out again on failure, so a caller that wants it gone must
      // remove it; no PaneAdded is sent for it.
      return errors::fail("no reader for you");
    }
  };
  auto pane = std::make_shared<NoReader>(alloc_pane_id());
  auto added = mux_->add_pane(pane);
  ASSERT_FALSE(added.has_value());
  EXPECT_EQ(added.error().to_string(), "no reader for you");
  EXPECT_EQ(mux_->get_pane(pane->pane_id()), pane);
  EXPECT_EQ(recorder_->count("PaneAdded"), 0);
}

TEST_F(MuxRegistryTest, TheFirstDomainIsTheDefaultAndALaterOneTakesItsName) {
  // The fixture's domain is called "local" as well. The name now leads to the newer domain, while
  // both can still be found by id and both are listed.
  auto second = std::make_shared<TestDomain>("local");
  mux_->add_domain(second);
  EXPECT_EQ(mux_->default_domain(), domain_);
  EXPECT_EQ(mux_->get_domain_by_name("local"), second);
  EXPECT_EQ(mux_->get_domain(domain_->domain_id()), domain_);
  EXPECT_EQ(mux_->get_domain(second->domain_id()), second);
  EXPECT_EQ(mux_->iter_domains().size(), 2u);

  // The default changes by this explicit call; sharing a name with the default was not enough.
  mux_->set_default_domain(second);
  EXPECT_EQ(mux_->default_domain(), second);

  // Without a default, the first domain added becomes it.
  Mux bare;
  auto first = std::make_shared<TestDomain>("a");
  bare.add_domain(first);
  bare.add_domain(std::make_shared<TestDomain>("b"));
  EXPECT_EQ(bare.default_domain(), first);
}

TEST_F(MuxRegistryTest, AnEmptyTabIsFiledButRefused) {
  // The tab has a size but no pane. As with a pane that has no reader, it is filed first and
  // refused afterwards, so get_tab still finds it.
  auto tab = std::make_shared<Tab>(TerminalSize{24, 80, 800, 480, 96});
  auto added = mux_->add_tab_and_active_pane(tab);
  ASSERT_FALSE(added.has_value());
  EXPECT_EQ(added.error().to_string(), "tab MUST have an active pane");
  EXPECT_EQ(mux_->get_tab(tab->tab_id()), tab);
  EXPECT_EQ(recorder_->count("PaneAdded"), 0);
}

TEST_F(MuxRegistryTest, AddingATabToAMissingWindowFailsAndChangesNothing) {
  auto tab = new_tab();
  // Clears whatever making the tab announced, so that the list at the end speaks for the failed
  // call alone.
  recorder_->clear();
  auto added = mux_->add_tab_to_window(tab, 999999);
  ASSERT_FALSE(added.has_value());
  EXPECT_EQ(added.error().to_string(), "no such window 999999");
  EXPECT_FALSE(mux_->window_containing_tab(tab->tab_id()));
  EXPECT_THAT(recorder_->texts(), IsEmpty());
}

TEST_F(MuxRegistryTest, AWindowIsAnnouncedWhenItsBuilderGoes) {
  // Declared outside the block because the id is needed after the builder is gone.
  std::optional<WindowId> id;
  {
    auto builder = mux_->new_empty_window();
    id = builder.window_id;
    // The window can already be looked up and filled while its builder lives; what waits for the
    // builder's end is the announcement.
    ASSERT_TRUE(mux_->add_tab_to_window(new_tab(), *id).has_value());
    EXPECT_EQ(recorder_->count("WindowCreated"), 0);
  }
  auto seen = recorder_->texts({"TabAddedToWindow", "WindowCreated"});
  // The tab's notification comes first and the window's second, so a subscriber that hears of the
  // window finds its tab already in it.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], fmt::format("WindowCreated({})", *id));
}

TEST_F(MuxRegistryTest, AWindowBuiltOffTheMainThreadIsAnnouncedByTheMainThread) {
  WindowId id = 0;
  // The builder is a temporary and ends on this other thread, within the statement. The
  // announcement is then posted to the main loop, so nothing is recorded before drain().
  std::thread([&] { id = mux_->new_empty_window().window_id; }).join();
  EXPECT_EQ(recorder_->count("WindowCreated"), 0);
  drain();
  EXPECT_THAT(recorder_->texts({"WindowCreated"}),
              ElementsAre(fmt::format("WindowCreated({})", id)));
}

TEST_F(MuxRegistryTest, ResolvingAPaneNeedsAWindowHoldingItsTab) {
  auto pane = new_pane();
  auto tab = new_tab(pane);
  // The pane has a tab, but no window holds that tab yet. A location needs domain, window and tab
  // together, so there is none.
  EXPECT_FALSE(mux_->resolve_pane_id(pane->pane_id()));

  auto builder = mux_->new_empty_window();
  ASSERT_TRUE(mux_->add_tab_to_window(tab, builder.window_id).has_value());
  auto found = mux_->resolve_pane_id(pane->pane_id());
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, (PaneLocation{domain_->domain_id(), builder.window_id, tab->tab_id()}));
  EXPECT_FALSE(mux_->resolve_pane_id(pane->pane_id() + 1000));
}

TEST_F(MuxRegistryTest, FocusingAPaneActivatesItsTabAndRemembersTheLastActive) {
  WindowId window = new_window(3);
  // The list is copied and the window handle goes at the end of the statement, so the windows are
  // free again for the focus call.
  std::vector<std::shared_ptr<Tab>> tabs = (*mux_->get_window(window))->tabs();
  auto third = tabs[2]->get_active_pane();

  ASSERT_TRUE(mux_->focus_pane_and_tab(third->pane_id()).has_value());
  {
    // The handle holds the windows while it lives; the block ends it before the next call that has
    // to change the window.
    auto w = mux_->get_window(window);
    // Indexes count from 0, so the third tab is 2. The first tab was active until now, and so
    // becomes the last active one.
    EXPECT_EQ((*w)->get_active_idx(), 2u);
    EXPECT_EQ((*w)->last_active(), tabs[0]->tab_id());
  }
  // Focusing within the active tab keeps the last active tab.
  ASSERT_TRUE(mux_->focus_pane_and_tab(third->pane_id()).has_value());
  EXPECT_EQ((*mux_->get_window(window))->last_active(), tabs[0]->tab_id());

  auto missing = mux_->focus_pane_and_tab(123456);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().to_string(), "no such pane 123456");
  // This pane is filed but sits in no tab, and focusing it fails with the same words as an id that
  // does not exist.
  auto loose = new_pane();
  ASSERT_TRUE(mux_->add_pane(loose).has_value());
  EXPECT_EQ(mux_->focus_pane_and_tab(loose->pane_id()).error().to_string(),
            fmt::format("no such pane {}", loose->pane_id()));
}

TEST_F(MuxRegistryTest, WindowsOfAWorkspaceAreListedInAscendingOrder) {
  WindowId a = new_window(1, "w");
  new_window(1, "other");
  WindowId c = new_window(1, "w");
  // The window of "other" was made between the two and is left out. A name without windows gives
  // an empty list and no error.
  EXPECT_THAT(mux_->iter_windows_in_workspace("w"), ElementsAre(a, c));
  EXPECT_THAT(mux_->iter_windows_in_workspace("none"), IsEmpty());
  EXPECT_EQ(mux_->iter_windows().size(), 3u);
  EXPECT_EQ(mux_->get_active_tab_for_window(a), (*mux_->get_window(a))->get_by_idx(0));
  EXPECT_EQ(mux_->get_active_tab_for_window(999999), nullptr);
}

TEST_F(MuxRegistryTest, TheInstanceSlotHandsOutTheInstalledRegistry) {
  EXPECT_EQ(Mux::get(), mux_);
  // Shutdown empties the slot and does not end the registry: mux_ still owns it, so it can be
  // installed again below. try_get answers null for the empty slot.
  Mux::shutdown();
  EXPECT_EQ(Mux::try_get(), nullptr);
  Mux::set_mux(mux_);
  EXPECT_EQ(Mux::try_get(), mux_);
}

}  // namespace
}  // namespace mux::testing
