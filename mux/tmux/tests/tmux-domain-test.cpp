// The tmux domain driven by scripted control-mode events: the queue sends
// one command at a time and matches replies in order, window lists become
// tabs of mirrored panes, layout changes and closes follow, resizes wait for
// the attach, and %exit ends everything.

#include "mux/tmux/tmux-domain.h"

#include <gtest/gtest.h>

#include <functional>

#include "executor/schedule/spawn.h"
#include "mux/local/local-pane.h"
#include "mux/local/tests/pane-harness.h"
#include "mux/tab/tab.h"
#include "mux/tests/mux-fixture.h"
#include "mux/tmux/tmux-commands.h"
#include "mux/tmux/tmux-pty.h"
#include "test-support/capture-logger.h"

namespace mux::testing {
namespace {

namespace cc = escape_parser::tmux_cc;

// The pane tmux runs in: what the domain writes into it is kept.
class HostPane final : public FakePane {
 public:
  using FakePane::FakePane;
  std::optional<LockedWriter> writer() const override {
    return LockedWriter(std::unique_lock(writer_mutex_), writer_);
  }
  // Everything written since the last call.
  std::string take_sent() {
    std::lock_guard lock(writer_mutex_);
    return std::exchange(writer_.sent, {});
  }

 private:
  struct Recording final : pty::PtyWriter {
    std::string sent;
    pty::IoResult write(std::string_view bytes) override {
      sent += bytes;
      return bytes.size();
    }
    std::expected<void, pty::IoError> flush() override { return {}; }
  };
  mutable std::mutex writer_mutex_;
  mutable Recording writer_;
};

constexpr std::string_view kListCommands =
    "resize-window (resizew) [-aADLRU] [-x width] [-y height] [-t target-window] [adjustment]\n"
    "refresh-client (refresh) [-cDlLRSU] [-A pane:state] [-C XxY] [-t target-client]\n";

class TmuxDomainTest : public MuxFixture {
 protected:
  void SetUp() override {
    MuxFixture::SetUp();
    host_ = std::make_shared<HostPane>(alloc_pane_id(), domain_->domain_id());
    {
      auto builder = mux_->new_empty_window();
      host_window_ = builder.window_id;
      auto tab = std::make_shared<Tab>(TerminalSize{24, 80, 0, 0, 0});
      tab->assign_pane(host_);
      ASSERT_TRUE(mux_->add_tab_and_active_pane(tab));
      ASSERT_TRUE(mux_->add_tab_to_window(tab, host_window_));
    }
    settle();
    domain_tmux_ = std::make_shared<TmuxDomain>(host_->pane_id());
    mux_->add_domain(domain_tmux_);
    state_ = domain_tmux_->shared_state();
  }
  void TearDown() override {
    state_->control_mode_exited();
    settle();
    for (const auto& pane : mux_->iter_panes()) mux_->remove_pane(pane->pane_id());
    settle();
    MuxFixture::TearDown();
  }

  // Runs main-thread tasks, also those that tasks spawn, until none is left.
  void settle() {
    for (int idle = 0; idle < 20;) idle = loop_->run_one() ? 0 : idle + 1;
  }
  void feed(std::vector<escape_parser::TmuxEvent> events) {
    state_->process_events(std::move(events));
    settle();
  }
  static escape_parser::TmuxEvent reply(std::string output, bool error = false) {
    return cc::Guarded{error, 1, 1, 1, std::move(output)};
  }

  // Session 1 attached: the list-commands reply given, the window list sent.
  void attach_session() {
    feed({reply("")});
    feed({cc::SessionChanged{1, "t"}});
    ASSERT_EQ(host_->take_sent(), "list-commands\n");
    feed({reply(std::string(kListCommands))});
    const std::string sent = host_->take_sent();
    ASSERT_TRUE(sent.starts_with("list-windows -F ")) << sent;
  }

  // Answers every command up to and including AttachDone with an empty
  // reply; returns the lines sent.
  std::vector<std::string> answer_until_attached() {
    std::vector<std::string> sent;
    for (int i = 0; i < 32 && !state_->attach_done(); ++i) {
      std::string line = host_->take_sent();
      if (line.empty()) break;
      sent.push_back(line);
      feed({reply("")});
    }
    return sent;
  }

  std::shared_ptr<Pane> mirror_of(std::uint64_t tmux_pane) {
    auto local = state_->local_pane_of(tmux_pane);
    return local ? mux_->get_pane(*local) : nullptr;
  }
  std::shared_ptr<Tab> tab_of(std::uint64_t window) {
    auto tab = state_->window_tab(window);
    return tab ? mux_->get_tab(*tab) : nullptr;
  }
  void edit_supported_commands(
      const std::function<void(std::unordered_map<std::string, std::string>&)>& edit) {
    auto supported = state_->supported_commands();
    edit(supported);
    state_->set_supported_commands(std::move(supported));
  }

  std::shared_ptr<HostPane> host_;
  WindowId host_window_ = 0;
  std::shared_ptr<TmuxDomain> domain_tmux_;
  std::shared_ptr<TmuxDomainState> state_;
};

TEST_F(TmuxDomainTest, CommandsGoOneAtATimeAndRepliesMatchInOrder) {
  // Queued before tmux's first block: they wait for it.
  state_->queue_command(std::make_unique<SelectPane>(1));
  state_->queue_command(std::make_unique<SelectPane>(2));
  settle();
  EXPECT_EQ(host_->take_sent(), "");
  // The batch of tmux's first block sends the first.
  feed({reply("")});
  EXPECT_EQ(host_->take_sent(), "select-pane -t %1\n");
  EXPECT_EQ(state_->attach_state(), TmuxAttachState::WaitingForResponse);
  settle();
  EXPECT_EQ(host_->take_sent(), "");
  feed({reply("")});
  EXPECT_EQ(host_->take_sent(), "select-pane -t %2\n");
  feed({reply("")});
  EXPECT_EQ(state_->attach_state(), TmuxAttachState::Idle);
  // A block nobody waits for changes nothing.
  feed({reply("stray\n")});
  EXPECT_EQ(state_->attach_state(), TmuxAttachState::Idle);
  EXPECT_EQ(host_->take_sent(), "");
}

TEST_F(TmuxDomainTest, AWindowListBecomesTabsOfMirroredPanes) {
  attach_session();
  feed({reply(
      "$1 @0 80 24 0 bash 1111,80x24,0,0,0 2000\n"
      "$1 @1 80 24 1 bash 2222,80x24,0,0{40x24,0,0,1,39x24,41,0[39x12,41,0,2,39x11,41,13,3]} 2000\n"
      "$1 @2 80 24 0 my project 3333,80x24,0,0,4 2000\n")});
  ASSERT_TRUE(tab_of(0) && tab_of(1) && tab_of(2));
  EXPECT_EQ(tab_of(2)->get_title(), "my project");
  // tmux's geometry, pane by pane.
  const std::tuple<std::uint64_t, std::size_t, std::size_t, std::size_t, std::size_t> expected[] = {
      {1, 0, 0, 40, 24}, {2, 41, 0, 39, 12}, {3, 41, 13, 39, 11}};
  auto positioned = tab_of(1)->iter_panes();
  ASSERT_EQ(positioned.size(), 3u);
  for (const auto& [id, left, top, width, height] : expected) {
    auto mirror = mirror_of(id);
    ASSERT_TRUE(mirror) << id;
    auto at = std::find_if(positioned.begin(), positioned.end(),
                           [&](const PositionedPane& p) { return p.pane == mirror; });
    ASSERT_NE(at, positioned.end()) << id;
    EXPECT_EQ(std::tie(at->left, at->top, at->width, at->height),
              std::tie(left, top, width, height))
        << "pane " << id;
  }
  // The tabs sit in the host pane's window.
  EXPECT_EQ(mux_->window_containing_tab(tab_of(1)->tab_id()), host_window_);

  // Captures for each pane, then the inactive windows' panes, the active
  // window's last, and the attach marker.
  const auto sent = answer_until_attached();
  std::vector<std::string> kinds;
  for (const auto& line : sent) kinds.push_back(line.substr(0, line.find(" -t ")));
  ASSERT_EQ(sent.size(), 9u);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "capture-pane -p"), 5);
  EXPECT_TRUE(sent[1].starts_with("list-panes") && sent[1].ends_with("-t @0\n")) << sent[1];
  EXPECT_TRUE(sent[6].starts_with("list-panes") && sent[6].ends_with("-t @2\n")) << sent[6];
  EXPECT_TRUE(sent[7].starts_with("list-panes") && sent[7].ends_with("-t @1\n")) << sent[7];
  EXPECT_EQ(sent[8], "list-sessions\n");
  EXPECT_TRUE(state_->attach_done());

  // The same list again (another session-changed) keeps one tab per window.
  const TabId before = tab_of(1)->tab_id();
  feed({cc::SessionChanged{1, "t"}});
  feed({reply(std::string(kListCommands))});
  feed(
      {reply("$1 @1 80 24 1 bash "
             "2222,80x24,0,0{40x24,0,0,1,39x24,41,0[39x12,41,0,2,39x11,41,13,3]} 2000\n")});
  EXPECT_EQ(tab_of(1)->tab_id(), before);
  EXPECT_EQ(tab_of(1)->iter_panes().size(), 3u);
}

TEST_F(TmuxDomainTest, LayoutChangesAddAndPrunePanesAndClosesRemoveTabs) {
  attach_session();
  feed(
      {reply("$1 @1 80 24 1 bash aaaa,80x24,0,0,1 2000\n$1 @2 80 24 0 b bbbb,80x24,0,0,2 2000\n")});
  (void)answer_until_attached();
  ASSERT_EQ(tab_of(1)->iter_panes().size(), 1u);

  // Split in tmux: the pane list brings the new pane in.
  feed({cc::LayoutChange{1, "cccc,80x24,0,0{40x24,0,0,1,39x24,41,0,5}", std::nullopt,
                         std::nullopt}});
  EXPECT_EQ(host_->take_sent().rfind("list-panes -F ", 0), 0u);
  feed({reply("$1 @1 %1 0 0 0 40 24 0 0 0\n$1 @1 %5 1 0 0 39 24 41 0 1\n")});
  ASSERT_EQ(tab_of(1)->iter_panes().size(), 2u);
  ASSERT_TRUE(mirror_of(5));
  EXPECT_EQ(mirror_of(5)->get_dimensions().cols, 39u);
  // The same checksum again asks nothing.
  feed({cc::LayoutChange{1, "cccc,80x24,0,0{40x24,0,0,1,39x24,41,0,5}", std::nullopt,
                         std::nullopt}});
  EXPECT_EQ(host_->take_sent(), "");

  // Killed in tmux: pruned.
  const PaneId gone = mirror_of(1)->pane_id();
  feed({cc::LayoutChange{1, "dddd,80x24,0,0,5", std::nullopt, std::nullopt}});
  ASSERT_EQ(host_->take_sent().rfind("list-panes -F ", 0), 0u);
  feed({reply("$1 @1 %5 1 0 0 80 24 0 0 1\n")});
  EXPECT_FALSE(mux_->get_pane(gone));
  EXPECT_EQ(tab_of(1)->iter_panes().size(), 1u);
  EXPECT_EQ(mirror_of(5)->get_dimensions().cols, 80u);

  // A closed window loses its tab; an unknown one changes nothing.
  const TabId closed = tab_of(2)->tab_id();
  feed({cc::WindowClose{2}, cc::WindowClose{77}});
  EXPECT_FALSE(mux_->get_tab(closed));
  EXPECT_FALSE(tab_of(2));
}

TEST_F(TmuxDomainTest, ResizesWaitForTheAttachAndCarryTheTabSize) {
  attach_session();
  feed({reply("$1 @2 120 40 1 bash aaaa,120x40,0,0{60x40,0,0,7,59x40,61,0,8} 2000\n")});
  auto mirror = mirror_of(7);
  ASSERT_TRUE(mirror);
  // Before the attach is done a resize sends nothing.
  Resize early(7, pty::PtySize{40, 50, 0, 0});
  EXPECT_EQ(early.get_command(state_->domain_id()), "");
  (void)answer_until_attached();
  ASSERT_TRUE(state_->attach_done());

  Resize resize(7, pty::PtySize{40, 50, 0, 0});
  EXPECT_EQ(resize.get_command(state_->domain_id()),
            "resize-window -x 120 -y 40 -t @2\nresize-pane -x 50 -y 40 -t %7\n");
  // The same size again: tmux has it already.
  Resize again(7, pty::PtySize{40, 50, 0, 0});
  EXPECT_EQ(again.get_command(state_->domain_id()), "");

  // Without resize-window, refresh-client's form decides.
  edit_supported_commands([](auto& supported) { supported.erase("resize-window"); });
  EXPECT_EQ(Resize(7, pty::PtySize{30, 50, 0, 0}).get_command(state_->domain_id()),
            "refresh-client -C 120x40\nresize-pane -x 50 -y 30 -t %7\n");
  edit_supported_commands(
      [](auto& supported) { supported["refresh-client"] = "refresh-client [-C size]"; });
  EXPECT_EQ(Resize(7, pty::PtySize{20, 50, 0, 0}).get_command(state_->domain_id()),
            "refresh-client -C 120,40\nresize-pane -x 50 -y 20 -t %7\n");

  // A local resize of the whole tab reaches tmux through the panes.
  edit_supported_commands(
      [](auto& supported) { supported["resize-window"] = "resize-window [-x width] [-y height]"; });
  tab_of(2)->resize(TerminalSize{30, 100, 0, 0, 0});
  settle();
  EXPECT_TRUE(host_->take_sent().starts_with("resize-window -x 100 -y 30 -t @2\nresize-pane -x "));
  // tmux answers each of the two lines: the other pane's resize waits for
  // both blocks.
  feed({reply("")});
  EXPECT_EQ(host_->take_sent(), "");
  feed({reply("")});
  EXPECT_TRUE(host_->take_sent().starts_with("resize-window -x 100 -y 30 -t @2\nresize-pane -x "));
}

TEST_F(TmuxDomainTest, ATabAWindowSizedKeepsItsSizeAndTmuxIsToldIt) {
  attach_session();
  feed({reply("$1 @1 120 35 1 bash aaaa,120x35,0,0,3 2000\n")});
  auto tab = tab_of(1);
  ASSERT_TRUE(tab);
  // The window fits the tab to itself while the attach goes on; tmux hears
  // of it once the attach is done.
  const TerminalSize window{24, 80, 800, 528, 96};
  tab->resize(window);
  settle();
  for (const std::string& line : answer_until_attached())
    EXPECT_FALSE(line.starts_with("resize")) << line;
  settle();
  const std::string told = "resize-window -x 80 -y 24 -t @1\nresize-pane -x 80 -y 24 -t %3\n";
  EXPECT_EQ(host_->take_sent(), told);
  feed({reply(""), reply("")});

  // A pane list at tmux's old size, asked before tmux took ours, leaves the
  // tab at the window's size and tells tmux again.
  feed({cc::LayoutChange{1, "bbbb,120x35,0,0,3", std::nullopt, std::nullopt}});
  EXPECT_EQ(host_->take_sent().rfind("list-panes -F ", 0), 0u);
  feed({reply("$1 @1 %3 0 0 0 120 35 0 0 1\n")});
  EXPECT_EQ(tab->get_size(), window);
  EXPECT_EQ(mirror_of(3)->get_dimensions().cols, 80u);
  EXPECT_EQ(host_->take_sent(), told);
}

TEST_F(TmuxDomainTest, TypedBytesBecomeSendKeysForTheirPane) {
  attach_session();
  feed({reply("$1 @1 80 24 1 bash aaaa,80x24,0,0,3 2000\n")});
  (void)answer_until_attached();
  auto mirror = mirror_of(3);
  ASSERT_TRUE(mirror);
  ASSERT_TRUE(mirror->write_input("ls\r"));
  std::string sent;
  // Typed text goes through the terminal's answer thread.
  EXPECT_TRUE(run_until([&] {
    sent += host_->take_sent();
    return !sent.empty();
  }));
  EXPECT_EQ(sent, "send-keys -H -t %3 0x6C 0x73 0xD \n");
}

TEST_F(TmuxDomainTest, ASplitWaitsForTmuxsNewPane) {
  attach_session();
  feed({reply("$1 @1 80 24 1 bash aaaa,80x24,0,0,3 2000\n")});
  (void)answer_until_attached();
  auto tab = tab_of(1);
  ASSERT_TRUE(tab);
  SplitRequest request;
  request.direction = SplitDirection::Vertical;
  auto split = executor::spawn(domain_tmux_->split_pane(SplitPaneSource::spawn(), tab->tab_id(),
                                                        mirror_of(3)->pane_id(), request));
  settle();
  EXPECT_EQ(host_->take_sent(), "split-window -v -t %3\n");
  // A pane already mirrored completes nothing; the new one does.
  feed({reply(""), cc::WindowPaneChanged{1, 3}});
  EXPECT_FALSE(split.is_finished());
  feed({cc::WindowPaneChanged{1, 9}});
  ASSERT_TRUE(split.is_finished());
  auto pane = split.take();
  ASSERT_TRUE(pane) << pane.error().to_string();
  EXPECT_EQ(*pane, mirror_of(9));
  EXPECT_EQ(tab->iter_panes().size(), 2u);
  EXPECT_TRUE(state_->window_has_pane(1, 9));
}

TEST_F(TmuxDomainTest, LocalFocusSelectsTmuxPanesOnceAttached) {
  attach_session();
  feed({reply("$1 @1 80 24 1 bash aaaa,80x24,0,0{40x24,0,0,1,39x24,41,0,2} 2000\n")});
  auto tab = tab_of(1);
  ASSERT_TRUE(tab);
  // Before the attach is done, focus stays local.
  tab->set_active_pane(mirror_of(2));
  settle();
  (void)answer_until_attached();
  ASSERT_TRUE(state_->attach_done());
  tab->set_active_pane(mirror_of(1));
  settle();
  EXPECT_EQ(host_->take_sent(), "select-pane -t %1\n");
}

TEST_F(TmuxDomainTest, OutputReachesItsPaneAndEarlyOutputWaitsForIt) {
  attach_session();
  // Before pane 4 is mirrored only its latest chunk is kept.
  feed({cc::Output{4, {'o', 'l', 'd'}}, cc::Output{4, {'e', 'a', 'r', 'l', 'y'}}});
  feed({reply("$1 @1 80 24 1 bash aaaa,80x24,0,0,4 2000\n")});
  // An empty capture, then the pane list that replays the early chunk.
  EXPECT_EQ(host_->take_sent(), "capture-pane -p -t %4 -e -C -S -2000\n");
  feed({reply("")});
  feed({reply("$1 @1 %4 0 0 0 80 24 0 0 1\n")});
  auto local = std::dynamic_pointer_cast<LocalPane>(mirror_of(4));
  ASSERT_TRUE(local);
  auto shows = [&](std::string_view text) {
    return run_until([&] {
      auto rows = local->with_terminal([](term::Terminal& t) { return t.visible_text(); });
      return !rows.empty() && rows.front().find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(shows("early"));
  feed({cc::Output{4, {' ', 'l', 'a', 't', 'e', 'r'}}});
  EXPECT_TRUE(shows("early later"));
}

TEST_F(TmuxDomainTest, ExitEndsPanesSplitsAndTheQueue) {
  attach_session();
  feed({reply("$1 @1 80 24 1 bash aaaa,80x24,0,0,3 2000\n")});
  (void)answer_until_attached();
  auto mirror = std::dynamic_pointer_cast<LocalPane>(mirror_of(3));
  ASSERT_TRUE(mirror);
  // Whatever the configured exit_behavior, a mirrored pane goes with its tmux pane.
  EXPECT_EQ(mirror->exit_behavior(), config::ExitBehavior::CloseOnCleanExit);
  auto tab = tab_of(1);
  ASSERT_TRUE(tab);

  // Two splits in flight; tmux refuses the first.
  auto first = executor::spawn(domain_tmux_->split_pane(SplitPaneSource::spawn(), tab->tab_id(),
                                                        mirror->pane_id(), SplitRequest{}));
  auto second = executor::spawn(domain_tmux_->split_pane(SplitPaneSource::spawn(), tab->tab_id(),
                                                         mirror->pane_id(), SplitRequest{}));
  settle();
  EXPECT_EQ(host_->take_sent(), "split-window -h -t %3\n");
  feed({reply("no space for new pane\n", true)});
  ASSERT_TRUE(first.is_finished());
  auto refused = first.take();
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().to_string().find("split-window failed: no space for new pane"),
            std::string::npos)
      << refused.error().to_string();
  EXPECT_EQ(host_->take_sent(), "split-window -h -t %3\n");

  state_->queue_command(std::make_unique<SelectPane>(3));
  feed({cc::Exit{std::nullopt}, cc::WindowClose{1}});
  ASSERT_TRUE(second.is_finished());
  EXPECT_FALSE(second.take());
  EXPECT_EQ(state_->attach_state(), TmuxAttachState::Exit);
  EXPECT_EQ(domain_tmux_->state(), AttachState::Detached);
  // The events after %exit are not handled; the pane's child has ended.
  EXPECT_TRUE(state_->window_tab(1));
  EXPECT_TRUE(run_until([&] { return mirror->is_dead(); }));
  // Its record, and with it the socket feeding the pane, is let go.
  EXPECT_FALSE(state_->find_pane_record(3));
  EXPECT_EQ(host_->take_sent(), "") << "nothing is typed into the host pane";
  feed({reply("")});
  EXPECT_EQ(host_->take_sent(), "");
}

TEST_F(TmuxDomainTest, TheDomainAsksTmuxForWindowsAndRefusesTheRest) {
  feed({reply("")});
  auto spawned = executor::spawn(
      domain_tmux_->spawn(TerminalSize{}, std::nullopt, std::nullopt, host_window_));
  settle();
  ASSERT_TRUE(spawned.is_finished());
  auto tab = spawned.take();
  ASSERT_FALSE(tab);
  EXPECT_EQ(tab.error().to_string(), "Intention: we use tmux command to do so");
  EXPECT_EQ(host_->take_sent(), "new-window\n");
  EXPECT_EQ(domain_tmux_->detach().error().to_string(), "detach not implemented for TmuxDomain");
  EXPECT_EQ(domain_tmux_->domain_name(), "tmux");
  EXPECT_FALSE(domain_tmux_->spawnable());
  EXPECT_FALSE(domain_tmux_->detachable());
  auto pane = executor::spawn(domain_tmux_->spawn_pane(TerminalSize{}, std::nullopt, std::nullopt));
  settle();
  EXPECT_EQ(pane.take().error().to_string(), "Spawn_pane not yet implemented for TmuxDomain");
  auto split = executor::spawn(
      domain_tmux_->split_pane(SplitPaneSource::spawn(), 1, host_->pane_id(), SplitRequest{}));
  settle();
  EXPECT_EQ(split.take().error().to_string(), "Could not find the tmux pane peer for local pane: " +
                                                  std::to_string(host_->pane_id()));
}

}  // namespace
}  // namespace mux::testing

namespace mux::testing {
namespace {

// tmux played by the test through a pane's own output stream.
class TmuxScriptedHostTest : public MuxFixture {
 protected:
  void settle() {
    for (int idle = 0; idle < 20;) idle = loop_->run_one() ? 0 : idle + 1;
  }
};

TEST_F(TmuxScriptedHostTest, ALineOutsideControlModeEndsItAndItsMirroredPanes) {
  test_support::CaptureLogger::instance().clear();
  auto host = std::make_unique<PaneHarness>();
  {
    auto builder = mux_->new_empty_window();
    auto tab = std::make_shared<Tab>(TerminalSize{24, 80, 0, 0, 0});
    tab->assign_pane(host->pane);
    ASSERT_TRUE(mux_->add_tab_and_active_pane(tab));
    ASSERT_TRUE(mux_->add_tab_to_window(tab, builder.window_id));
  }
  host->feed("\x1bP1000p%begin 1 1 0\n%end 1 1 0\n%session-changed $1 t\n");
  settle();
  auto state = host->pane->tmux_domain();
  ASSERT_TRUE(state);
  EXPECT_EQ(host->read_input(), "list-commands\n");
  host->feed("%begin 2 2 1\nresize-window (resizew) [-x width]\n%end 2 2 1\n");
  settle();
  EXPECT_TRUE(host->read_input().starts_with("list-windows -F "));
  host->feed("%begin 3 3 1\n$1 @1 80 24 1 bash aaaa,80x24,0,0,3 2000\n%end 3 3 1\n");
  settle();
  const auto local = state->local_pane_of(3);
  ASSERT_TRUE(local);
  const PaneId mirrored = *local;
  ASSERT_TRUE(mux_->get_pane(mirrored));

  host->feed("garbage\nhello\r\n");
  EXPECT_TRUE(run_until([&] { return !mux_->get_pane(mirrored); })) << "mirrored pane stayed";
  EXPECT_FALSE(host->pane->tmux_domain());
  EXPECT_EQ(state->attach_state(), TmuxAttachState::Exit);
  // What follows the bad line is ordinary output again.
  const auto rows = host->pane->with_terminal([](term::Terminal& t) { return t.visible_text(); });
  std::string screen;
  for (const auto& row : rows) screen += row + "\n";
  EXPECT_NE(screen.find("hello"), std::string::npos) << screen;
  bool logged = false;
  for (const auto& r : test_support::CaptureLogger::instance().records()) {
    logged |= r.message == "tmux control mode ended without %exit";
  }
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace mux::testing
