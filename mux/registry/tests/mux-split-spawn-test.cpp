// Splitting a pane and spawning a tab or window through the registry, with
// real local panes; and a move whose new tab cannot be placed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mux/local/tests/local-pane-fixture.h"
#include "test-support/temp-dir.h"

namespace mux::testing {
namespace {

using Kind = config::SpawnTabDomain::Kind;

config::SpawnTabDomain split_domain_of(Kind kind) { return config::SpawnTabDomain{kind, {}, 0}; }

pty::CommandBuilder program(std::vector<std::string> argv) {
  return pty::CommandBuilder::from_argv(std::move(argv));
}

// A domain that must be attached before it makes panes, which are fakes.
class AttachingDomain : public Domain {
 public:
  DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return "attaching"; }
  AttachState state() const override { return state_; }
  executor::Task<errors::Result<void>> attach(std::optional<WindowId> window) override {
    attached_with = window;
    if (refuse) co_return errors::fail("attach refused");
    state_ = AttachState::Attached;
    co_return errors::Result<void>{};
  }
  executor::Task<errors::Result<std::shared_ptr<Pane>>> spawn_pane(
      TerminalSize size, std::optional<pty::CommandBuilder>, std::optional<std::string>) override {
    if (state_ != AttachState::Attached) co_return errors::fail("not attached");
    auto pane = std::make_shared<FakePane>(alloc_pane_id(), id_);
    (void)pane->resize(size);
    co_return std::shared_ptr<Pane>(pane);
  }

  bool refuse = false;
  std::optional<WindowId> attached_with;

 private:
  DomainId id_ = alloc_domain_id();
  AttachState state_ = AttachState::Detached;
};

class MuxSplitSpawnTest : public LocalPaneFixture {
 protected:
  std::string error_of(const auto& result) {
    return result ? std::string("(succeeded)") : result.error().to_string();
  }
  static SplitRequest request(SplitDirection direction, bool second, SplitSize size,
                              bool top_level = false) {
    return SplitRequest{direction, second, top_level, size};
  }
  PositionedPane placement(Tab& tab, PaneId pane) {
    for (const auto& p : tab.iter_panes()) {
      if (p.pane->pane_id() == pane) return p;
    }
    ADD_FAILURE() << "pane " << pane << " is not in the tab";
    return {};
  }
  std::shared_ptr<Tab> tab_of(PaneId pane) {
    auto location = mux_->resolve_pane_id(pane);
    return location ? mux_->get_tab(location->tab_id) : nullptr;
  }
};

TEST_F(MuxSplitSpawnTest, TheNewPaneTakesTheRequestedSideAndSize) {
  struct Case {
    const char* name;
    SplitRequest request;
    std::size_t left, top, width, height;
  };
  // An 80x24 pane; a divider cell lies between the two sides.
  const Case cases[] = {
      {"right half", request(SplitDirection::Horizontal, true, SplitSize::percent(50)), 40, 0, 40,
       24},
      {"right 30 percent", request(SplitDirection::Horizontal, true, SplitSize::percent(30)), 56,
       0, 24, 24},
      {"left 20 cells", request(SplitDirection::Horizontal, false, SplitSize::cells(20)), 0, 0, 20,
       24},
      {"bottom 30 percent", request(SplitDirection::Vertical, true, SplitSize::percent(30)), 0, 17,
       80, 7},
      {"top one cell", request(SplitDirection::Vertical, false, SplitSize::cells(1)), 0, 0, 80, 1},
      // Nothing asked for still leaves the new side one cell.
      {"zero percent", request(SplitDirection::Horizontal, true, SplitSize::percent(0)), 79, 0, 1,
       24},
      {"zero cells", request(SplitDirection::Horizontal, true, SplitSize::cells(0)), 79, 0, 1, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pane = spawn(std::vector<std::string>{"cat"});
    ASSERT_TRUE(pane);
    auto split =
        run(mux_->split_pane(pane->pane_id(), c.request, SplitPaneSource::spawn(program({"cat"})),
                             split_domain_of(Kind::CurrentPaneDomain)));
    ASSERT_TRUE(split.has_value()) << split.error().to_string();
    auto [new_pane, size] = *split;
    EXPECT_EQ(new_pane->domain_id(), local_->domain_id());
    auto tab = tab_of(pane->pane_id());
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab, tab_of(new_pane->pane_id()));
    PositionedPane placed = placement(*tab, new_pane->pane_id());
    EXPECT_EQ(placed.left, c.left);
    EXPECT_EQ(placed.top, c.top);
    EXPECT_EQ(placed.width, c.width);
    EXPECT_EQ(placed.height, c.height);
    EXPECT_EQ(size.cols, c.width);
    EXPECT_EQ(size.rows, c.height);
    EXPECT_EQ(size.pixel_width, 0u);
    EXPECT_EQ(size.pixel_height, 0u);
    EXPECT_EQ(size.dpi, 96u);
  }
}

TEST_F(MuxSplitSpawnTest, ATopLevelSplitRunsAlongTheWholeTab) {
  auto first = spawn(std::vector<std::string>{"cat"});
  ASSERT_TRUE(first);
  auto below = run(mux_->split_pane(
      first->pane_id(), request(SplitDirection::Vertical, true, SplitSize::percent(50)),
      SplitPaneSource::spawn(program({"cat"})), split_domain_of(Kind::CurrentPaneDomain)));
  ASSERT_TRUE(below.has_value()) << below.error().to_string();
  auto right = run(mux_->split_pane(
      first->pane_id(), request(SplitDirection::Horizontal, true, SplitSize::cells(10), true),
      SplitPaneSource::spawn(program({"cat"})), split_domain_of(Kind::CurrentPaneDomain)));
  ASSERT_TRUE(right.has_value()) << right.error().to_string();
  PositionedPane placed = placement(*tab_of(first->pane_id()), right->first->pane_id());
  EXPECT_EQ(placed.left, 70u);
  EXPECT_EQ(placed.top, 0u);
  EXPECT_EQ(placed.height, 24u);
}

TEST_F(MuxSplitSpawnTest, TheNewProgramStartsInTheSplitPanesDirectory) {
  test_support::TempDir dir;
  std::shared_ptr<LocalPane> pane;
  {
    auto command = program({"sh"});
    command.env("PS1", std::string(kPrompt) + " ");
    command.cwd(dir.path().string());
    auto builder = mux_->new_empty_window();
    auto tab = run(local_->spawn(TerminalSize{24, 80, 0, 0, 96}, std::move(command), std::nullopt,
                                 builder.window_id));
    ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
    pane = std::dynamic_pointer_cast<LocalPane>((*tab)->get_active_pane());
  }
  drain();
  ASSERT_TRUE(screen_shows(*pane, kPrompt));

  auto pwd = program({"sh", "-c", "echo in:$(pwd); exec cat"});
  auto split = run(mux_->split_pane(
      pane->pane_id(), request(SplitDirection::Horizontal, true, SplitSize::percent(50)),
      SplitPaneSource::spawn(std::move(pwd)), split_domain_of(Kind::CurrentPaneDomain)));
  ASSERT_TRUE(split.has_value()) << split.error().to_string();
  auto new_pane = std::dynamic_pointer_cast<LocalPane>(split->first);
  ASSERT_TRUE(new_pane);
  EXPECT_TRUE(screen_shows(*new_pane, "in:" + std::filesystem::canonical(dir.path()).string()))
      << screen_text(*new_pane);

  // A directory the command carries is kept.
  test_support::TempDir own;
  auto elsewhere = program({"sh", "-c", "echo own:$(pwd); exec cat"});
  elsewhere.cwd(own.path().string());
  auto second = run(mux_->split_pane(
      pane->pane_id(), request(SplitDirection::Vertical, true, SplitSize::percent(50)),
      SplitPaneSource::spawn(std::move(elsewhere)), split_domain_of(Kind::CurrentPaneDomain)));
  ASSERT_TRUE(second.has_value()) << second.error().to_string();
  auto second_pane = std::dynamic_pointer_cast<LocalPane>(second->first);
  EXPECT_TRUE(
      screen_shows(*second_pane, "own:" + std::filesystem::canonical(own.path()).string()))
      << screen_text(*second_pane);
}

TEST_F(MuxSplitSpawnTest, TheNewPaneSharesTheSplitPanesConfiguration) {
  auto pane = spawn(std::vector<std::string>{"cat"});
  ASSERT_TRUE(pane);
  auto config = std::make_shared<term::TerminalConfiguration>();
  pane->set_config(config);
  auto split = run(mux_->split_pane(pane->pane_id(), SplitRequest{},
                                    SplitPaneSource::spawn(program({"cat"})),
                                    split_domain_of(Kind::CurrentPaneDomain)));
  ASSERT_TRUE(split.has_value()) << split.error().to_string();
  EXPECT_EQ(split->first->get_config(), config);
}

TEST_F(MuxSplitSpawnTest, ASplitFailsWithWhatIsMissing) {
  auto pane = spawn(std::vector<std::string>{"cat"});
  ASSERT_TRUE(pane);
  auto loose = new_pane();
  ASSERT_TRUE(mux_->add_pane(loose).has_value());
  auto split = [&](PaneId id, config::SpawnTabDomain domain) {
    return error_of(run(mux_->split_pane(id, SplitRequest{}, SplitPaneSource::spawn(), domain)));
  };
  EXPECT_EQ(split(loose->pane_id(), split_domain_of(Kind::CurrentPaneDomain)),
            fmt::format("no such pane {}", loose->pane_id()));
  EXPECT_EQ(split(pane->pane_id(), config::SpawnTabDomain::domain_name("nowhere")),
            "resolve_spawn_tab_domain: domain name \"nowhere\" is invalid. Possible names are "
            "local, local-test.");
  // The default domain of this registry makes no panes.
  EXPECT_EQ(split(pane->pane_id(), split_domain_of(Kind::DefaultDomain)),
            "domain local cannot spawn panes");
  EXPECT_EQ(tab_of(pane->pane_id())->count_panes(), 1u);
}

TEST_F(MuxSplitSpawnTest, ADetachedDomainIsAttachedWithTheWindowFirst) {
  auto attaching = std::make_shared<AttachingDomain>();
  mux_->add_domain(attaching);
  auto pane = spawn(std::vector<std::string>{"cat"});
  ASSERT_TRUE(pane);
  auto window = mux_->resolve_pane_id(pane->pane_id())->window_id;

  attaching->refuse = true;
  auto refused = run(mux_->split_pane(pane->pane_id(), SplitRequest{}, SplitPaneSource::spawn(),
                                      config::SpawnTabDomain::domain_id(attaching->domain_id())));
  EXPECT_EQ(error_of(refused), "attach refused");

  attaching->refuse = false;
  auto split = run(mux_->split_pane(pane->pane_id(), SplitRequest{}, SplitPaneSource::spawn(),
                                    config::SpawnTabDomain::domain_id(attaching->domain_id())));
  ASSERT_TRUE(split.has_value()) << split.error().to_string();
  EXPECT_EQ(attaching->attached_with, window);
  EXPECT_EQ(split->first->domain_id(), attaching->domain_id());
}

TEST_F(MuxSplitSpawnTest, ATabSpawnedIntoAWindowTakesItsActiveTabsSizeAndBecomesActive) {
  auto pane = spawn(std::vector<std::string>{"cat"}, TerminalSize{30, 100, 0, 0, 96});
  ASSERT_TRUE(pane);
  auto config = std::make_shared<term::TerminalConfiguration>();
  pane->set_config(config);
  WindowId window = mux_->resolve_pane_id(pane->pane_id())->window_id;

  auto spawned = run(mux_->spawn_tab_or_window(
      window, split_domain_of(Kind::CurrentPaneDomain), program({"cat"}), std::nullopt,
      TerminalSize{5, 5, 0, 0, 96}, pane->pane_id(), "ignored", std::nullopt));
  ASSERT_TRUE(spawned.has_value()) << spawned.error().to_string();
  EXPECT_EQ(spawned->window_id, window);
  EXPECT_EQ(spawned->tab->get_size().cols, 100u);
  EXPECT_EQ(spawned->tab->get_size().rows, 30u);
  EXPECT_EQ(spawned->pane->get_config(), config);
  EXPECT_EQ(spawned->pane->domain_id(), local_->domain_id());
  auto holder = mux_->get_window(window);
  EXPECT_EQ((*holder)->len(), 2u);
  EXPECT_EQ((*holder)->get_active(), spawned->tab);
  EXPECT_EQ((*holder)->workspace(), "default");
}

TEST_F(MuxSplitSpawnTest, AWindowSpawnedAnewIsAnnouncedWithItsTab) {
  mux_->set_default_domain(local_);
  recorder_->clear();
  auto spawned = run(mux_->spawn_tab_or_window(
      std::nullopt, split_domain_of(Kind::DefaultDomain), program({"cat"}), std::nullopt,
      TerminalSize{12, 40, 0, 0, 96}, std::nullopt, "work", std::nullopt));
  ASSERT_TRUE(spawned.has_value()) << spawned.error().to_string();
  drain();
  EXPECT_EQ(spawned->tab->get_size().cols, 40u);
  EXPECT_EQ((*mux_->get_window(spawned->window_id))->workspace(), "work");
  auto texts = recorder_->texts({"TabAddedToWindow", "WindowCreated"});
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_THAT(texts[0], ::testing::HasSubstr("TabAddedToWindow"));
  EXPECT_THAT(texts[1], ::testing::HasSubstr("WindowCreated"));
}

TEST_F(MuxSplitSpawnTest, ASpawnFailsWithWhatIsMissingAndKeepsSecretsOutOfItsText) {
  Activity keep_empty_windows;
  auto spawn_into = [&](std::optional<WindowId> window, config::SpawnTabDomain domain,
                        std::optional<pty::CommandBuilder> command) {
    return error_of(run(mux_->spawn_tab_or_window(window, domain, std::move(command), std::nullopt,
                                                  TerminalSize{}, std::nullopt, "default",
                                                  std::nullopt)));
  };
  EXPECT_EQ(spawn_into(999999, split_domain_of(Kind::CurrentPaneDomain), std::nullopt),
            "no such window 999999");
  WindowId empty = mux_->new_empty_window().window_id;
  EXPECT_EQ(spawn_into(empty, split_domain_of(Kind::CurrentPaneDomain), std::nullopt),
            fmt::format("window {} has no tabs", empty));
  EXPECT_EQ(spawn_into(std::nullopt, config::SpawnTabDomain::domain_id(99999), std::nullopt),
            "resolve_spawn_tab_domain: domain id 99999 is invalid");

  auto secret = program({"vim", "notes"});
  secret.env("API_TOKEN", "hunter2");
  std::string failed =
      spawn_into(std::nullopt, split_domain_of(Kind::DefaultDomain), std::move(secret));
  EXPECT_EQ(failed,
            "Spawning in domain `local`: TerminalSize { rows: 24, cols: 80, pixel_width: 0, "
            "pixel_height: 0, dpi: 0 } command=Some(CommandBuilder { args: [\"vim\", \"notes\"], "
            "cwd: None, env: {\"API_TOKEN\": <redacted>} }) cwd=None: spawn: domain local cannot "
            "spawn panes");
  EXPECT_THAT(failed, ::testing::Not(::testing::HasSubstr("hunter2")));
}

TEST_F(MuxSplitSpawnTest, AMoveWhoseNewTabCannotBePlacedLeavesThePaneInItsWindow) {
  struct Case {
    const char* name;
    bool only_pane;
  };
  for (const Case c : {Case{"beside another pane", false}, Case{"alone in its tab", true}}) {
    SCOPED_TRACE(c.name);
    WindowId window = new_window(1);
    auto old_tab = (*mux_->get_window(window))->get_active();
    auto pane = new_pane();
    if (c.only_pane) {
      old_tab->assign_pane(pane);
    } else {
      ASSERT_TRUE(old_tab->split_and_insert(0, SplitRequest{}, pane).has_value());
    }
    ASSERT_TRUE(mux_->add_pane(pane).has_value());
    pane->fail_resizes(true);

    auto moved = run(mux_->move_pane_to_new_tab(pane->pane_id(), std::nullopt, std::nullopt));
    drain();
    EXPECT_EQ(error_of(moved), "resize refused");
    auto location = mux_->resolve_pane_id(pane->pane_id());
    ASSERT_TRUE(location);
    EXPECT_EQ(location->window_id, window);
    EXPECT_FALSE(pane->is_dead());
    EXPECT_EQ(mux_->get_pane(pane->pane_id()), pane);
    EXPECT_EQ(static_cast<bool>(mux_->get_tab(old_tab->tab_id())), !c.only_pane);
    // The window made for the move went away empty.
    EXPECT_EQ(mux_->iter_windows(), std::vector<WindowId>{window});
    mux_->kill_window(window);
    drain();
  }
}

}  // namespace
}  // namespace mux::testing
