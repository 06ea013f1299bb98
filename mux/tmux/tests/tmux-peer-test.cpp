// The tmux domain against a real tmux: `tmux -CC` runs in a local pane, so
// that the hand-off happens as it does for a user, and the session's
// windows and panes are checked from outside with tmux's own commands.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "mux/local/control-handler.h"
#include "mux/local/tests/local-pane-fixture.h"
#include "mux/tab/tab.h"
#include "mux/tmux/tmux-domain.h"
#include "test-support/capture-logger.h"
#include "test-support/temp-dir.h"

namespace mux::testing {
namespace {

class TmuxPeerTest : public LocalPaneFixture {
 protected:
  void SetUp() override {
    LocalPaneFixture::SetUp();
    test_support::CaptureLogger::instance().clear();
    logging::set_max_level(logging::Level::Debug);
    ASSERT_FALSE(dir_.path().empty());
    std::ofstream(dir_.path() / "tmux.conf") << "set -g default-command 'bash --norc --noprofile'\n"
                                                "set -g history-limit 2000\n"
                                                "set-environment -g PS1 'tp> '\n";
    std::ofstream(dir_.path() / "listing-probe-file") << "x";
  }
  void TearDown() override {
    (void)tmux("kill-server");
    drain();
    LocalPaneFixture::TearDown();
  }

  std::string prefix() const {
    return "cd '" + dir_.path().string() + "' && TMUX_TMPDIR='" + dir_.path().string() +
           "' tmux -f '" + (dir_.path() / "tmux.conf").string() + "' ";
  }
  // What tmux printed for `args`, run from outside the session.
  std::string tmux(const std::string& args) const {
    const std::string command = prefix() + args + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  }

  // Three windows: a shell, one split three ways, and "my project".
  void start_session() {
    (void)tmux("new-session -d -s t -x 80 -y 24");
    (void)tmux("new-window -t t:1");
    (void)tmux("new-window -t t:2 -n 'my project'");
    (void)tmux("split-window -h -t t:1");
    (void)tmux("split-window -v -t t:1");
    ASSERT_EQ(tmux("list-panes -s -t t -F '#{pane_id}'").size(), std::string("%0\n").size() * 5)
        << tmux("list-panes -s -t t");
    (void)tmux("send-keys -t t:0 'echo marker-$((6*7))' Enter");
    ASSERT_TRUE(wait_for_tmux("capture-pane -p -t t:0", "marker-42"));
  }

  bool wait_for_tmux(const std::string& args, std::string_view text) {
    return run_until([&] { return tmux(args).find(text) != std::string::npos; });
  }

  // Starts tmux -CC in a new local pane and waits for the attach to finish.
  void attach() {
    host_ = spawn(std::vector<std::string>{"bash", "--norc", "--noprofile"});
    ASSERT_TRUE(host_);
    ASSERT_TRUE(screen_shows(*host_, kPrompt)) << screen_text(*host_);
    ASSERT_TRUE(host_->write_input(prefix() + "-CC attach -t t\r").has_value());
    ASSERT_TRUE(run_until([&] { return host_->tmux_domain() != nullptr; })) << screen_text(*host_);
    state_ = host_->tmux_domain();
    ASSERT_TRUE(run_until([&] { return state_->attach_done() && mirrored_tabs().size() == 3; }))
        << "attach not done; tabs: " << mirrored_tabs().size() << "\n"
        << log_text();
  }

  // The tabs of tmux's windows.
  std::vector<std::shared_ptr<Tab>> mirrored_tabs() {
    std::vector<std::shared_ptr<Tab>> out;
    if (!state_) return out;
    for (const auto& [window, id] : state_->window_tab_list()) {
      if (auto tab = mux_->get_tab(id)) out.push_back(tab);
    }
    return out;
  }

  // The local pane mirroring tmux pane `tmux_pane`.
  std::shared_ptr<LocalPane> mirror_of(std::uint64_t tmux_pane) {
    auto local = state_->local_pane_of(tmux_pane);
    return local ? std::dynamic_pointer_cast<LocalPane>(mux_->get_pane(*local)) : nullptr;
  }

  std::vector<std::shared_ptr<Pane>> domain_panes() {
    std::vector<std::shared_ptr<Pane>> out;
    for (const auto& pane : mux_->iter_panes()) {
      if (state_ && pane->domain_id() == state_->domain_id()) out.push_back(pane);
    }
    return out;
  }

  // Whether the domain has written `command` into the host pane.
  static bool sent(const std::string& command) {
    for (const auto& record : test_support::CaptureLogger::instance().records_for("mux::tmux")) {
      if (record.message == "sending cmd " + command) return true;
    }
    return false;
  }
  // What the tmux domain logged, for failure messages.
  static std::string log_text() {
    std::string out;
    for (const auto& record : test_support::CaptureLogger::instance().records_for("mux")) {
      out += record.target + ": " + record.message.substr(0, 400) + "\n";
    }
    return out;
  }

  test_support::TempDir dir_;
  std::shared_ptr<LocalPane> host_;
  std::shared_ptr<TmuxDomainState> state_;
};

TEST_F(TmuxPeerTest, WindowsAndPanesAreMirroredWithTheirSizesAndContent) {
  start_session();
  attach();

  const auto tabs = mirrored_tabs();
  ASSERT_EQ(tabs.size(), 3u);
  std::multiset<std::string> titles;
  for (const auto& tab : tabs) {
    titles.insert(tab->get_title());
    if (tab->get_title() == "my project") {
      EXPECT_EQ(tab->iter_panes().size(), 1u);
    }
  }
  // The other two are named by tmux after what runs in them.
  EXPECT_EQ(titles.count("my project"), 1u);

  // Every tmux pane has a local pane of tmux's size in the tab of its window.
  const std::string listing =
      tmux("list-panes -s -t t -F '#{window_id} #{pane_id} #{pane_width} #{pane_height}'");
  std::istringstream lines(listing);
  std::string window, pane;
  std::size_t width, height, count = 0;
  std::map<std::string, std::size_t> per_window;
  while (lines >> window >> pane >> width >> height) {
    ++count;
    ++per_window[window];
    auto mirror = mirror_of(std::stoull(pane.substr(1)));
    ASSERT_TRUE(mirror) << pane;
    const auto dims = mirror->get_dimensions();
    EXPECT_EQ(dims.cols, width) << pane;
    EXPECT_EQ(dims.viewport_rows, height) << pane;
  }
  EXPECT_EQ(count, 5u) << listing;
  std::multiset<std::size_t> pane_counts;
  for (const auto& tab : tabs) pane_counts.insert(tab->iter_panes().size());
  EXPECT_EQ(pane_counts, (std::multiset<std::size_t>{1, 1, 3}));

  // The first window's content, captured at attach.
  auto first = mirror_of(std::stoull(tmux("display -p -t t:0 '#{pane_id}'").substr(1)));
  ASSERT_TRUE(first);
  EXPECT_TRUE(screen_shows(*first, "marker-42")) << screen_text(*first);
}

TEST_F(TmuxPeerTest, KeysLayoutsAndResizesGoBothWays) {
  start_session();
  attach();
  const std::uint64_t first_id = std::stoull(tmux("display -p -t t:0 '#{pane_id}'").substr(1));
  auto first = mirror_of(first_id);
  ASSERT_TRUE(first);

  // Typed into the mirrored pane, run by tmux's shell.
  ASSERT_TRUE(first->write_input("ls\r").has_value());
  EXPECT_TRUE(
      wait_for_tmux("capture-pane -p -t %" + std::to_string(first_id), "listing-probe-file"));
  EXPECT_TRUE(sent("send-keys -H -t %" + std::to_string(first_id) + " 0x6C 0x73 0xD \n"))
      << log_text();
  EXPECT_TRUE(screen_shows(*first, "listing-probe-file")) << screen_text(*first);

  // A split made in tmux appears, and goes again when its pane is killed.
  std::shared_ptr<Tab> tab;
  for (const auto& candidate : mirrored_tabs()) {
    if (candidate->contains_pane(first->pane_id())) tab = candidate;
  }
  ASSERT_TRUE(tab);
  const std::string added =
      tmux("split-window -P -F '#{pane_id}' -h -t %" + std::to_string(first_id));
  ASSERT_EQ(added.front(), '%') << added;
  const std::uint64_t added_id = std::stoull(added.substr(1));
  ASSERT_TRUE(run_until([&] { return tab->iter_panes().size() == 2 && mirror_of(added_id); }))
      << "split not mirrored: " << tab->iter_panes().size();
  const std::string sizes = tmux("list-panes -t t:0 -F '#{pane_id} #{pane_width} #{pane_height}'");
  for (const auto& positioned : tab->iter_panes()) {
    EXPECT_NE(sizes.find(" " + std::to_string(positioned.width) + " " +
                         std::to_string(positioned.height)),
              std::string::npos)
        << sizes;
  }
  (void)tmux("kill-pane -t %" + std::to_string(added_id));
  ASSERT_TRUE(run_until([&] { return tab->iter_panes().size() == 1 && !mirror_of(added_id); }))
      << "kill not mirrored";

  // A local resize of the tab goes to tmux.
  tab->resize(TerminalSize{30, 100, 0, 0, 0});
  EXPECT_TRUE(wait_for_tmux("display -p -t t:0 '#{window_width}x#{window_height}'", "100x30"))
      << tmux("display -p -t t:0 '#{window_width}x#{window_height}'");
  EXPECT_TRUE(sent("resize-window -x 100 -y 30 -t @0\nresize-pane -x 100 -y 30 -t %" +
                   std::to_string(first_id) + "\n"))
      << log_text();
}

TEST_F(TmuxPeerTest, RenamesFollowAndOtherSessionsLeaveControlModeAlone) {
  start_session();
  attach();
  // tmux tells of renames in other sessions too, with the new name.
  (void)tmux("new-session -d -s other");
  (void)tmux("rename-window -t other:0 elsewhere");
  (void)tmux("rename-window -t t:2 renamed-here");
  EXPECT_TRUE(run_until([&] {
    for (const auto& tab : mirrored_tabs()) {
      if (tab->get_title() == "renamed-here") return true;
    }
    return false;
  })) << log_text();
  EXPECT_EQ(host_->tmux_domain(), state_);
  EXPECT_EQ(mirrored_tabs().size(), 3u);
}

// Nothing runs locally in a mirrored pane, and tmux keeps the titles its
// programs set: an untitled pane goes by its window's name, as its tab does
// (so the window title and the tab agree), and follows renames.
TEST_F(TmuxPeerTest, AnUntitledMirroredPaneIsNamedAfterItsWindow) {
  start_session();
  attach();
  for (const auto& tab : mirrored_tabs()) {
    for (const auto& positioned : tab->iter_panes()) {
      EXPECT_EQ(positioned.pane->get_title(), tab->get_title());
    }
  }
  auto project = mirror_of(std::stoull(tmux("display -p -t t:2 '#{pane_id}'").substr(1)));
  ASSERT_TRUE(project);
  EXPECT_EQ(project->get_title(), "my project");
  (void)tmux("rename-window -t t:2 renamed-here");
  EXPECT_TRUE(run_until([&] { return project->get_title() == "renamed-here"; })) << project->get_title();
}

TEST_F(TmuxPeerTest, DetachingEndsTheMirroredPanesAndTheDomain) {
  start_session();
  attach();
  ASSERT_EQ(domain_panes().size(), 5u);
  auto domain = mux_->get_domain(state_->domain_id());
  ASSERT_TRUE(domain);
  EXPECT_FALSE(domain->spawnable());

  const auto prompts = [&] {
    const std::string text = screen_text(*host_);
    std::size_t count = 0;
    for (auto at = text.find(kPrompt); at != std::string::npos; at = text.find(kPrompt, at + 1)) {
      ++count;
    }
    return count;
  };
  const std::size_t before = prompts();
  ASSERT_TRUE(host_->key_down(input_types::KeyCode::Char(U'q'), input_types::Modifiers::NONE));
  EXPECT_TRUE(run_until([&] { return domain_panes().empty(); })) << domain_panes().size();
  // The shell's prompt after tmux, on a line of its own after the notice,
  // and no empty prompts after it.
  const std::string notice_then_prompt = std::string(kTmuxControlModeNoticeLine) + "\n" + std::string(kPrompt);
  EXPECT_TRUE(run_until([&] { return screen_text(*host_).find(notice_then_prompt) != std::string::npos; }))
      << screen_text(*host_);
  EXPECT_FALSE(run_until([&] { return prompts() > before + 1; }, std::chrono::milliseconds(500)))
      << screen_text(*host_);
  EXPECT_TRUE(mirrored_tabs().empty());
  EXPECT_EQ(domain->state(), AttachState::Detached);
  EXPECT_TRUE(run_until([&] { return host_->tmux_domain() == nullptr; }));
  // tmux's session lives on.
  EXPECT_NE(tmux("list-windows -t t").find("my project"), std::string::npos);
}

TEST_F(TmuxPeerTest, AKilledTmuxClientEndsTheMirroredPanes) {
  start_session();
  attach();
  ASSERT_EQ(domain_panes().size(), 5u);
  const std::string pid = tmux("list-clients -F '#{client_pid}'");
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(::kill(std::stoi(pid), SIGKILL), 0) << pid;
  EXPECT_TRUE(run_until([&] { return domain_panes().empty(); })) << domain_panes().size();
  EXPECT_TRUE(run_until([&] { return host_->tmux_domain() == nullptr; }));
  EXPECT_EQ(mux_->get_domain(state_->domain_id())->state(), AttachState::Detached);
  // The shell behind tmux takes keys again.
  ASSERT_TRUE(host_->write_input("echo back-$((2+3))\r").has_value());
  EXPECT_TRUE(screen_shows(*host_, "back-5")) << screen_text(*host_);
}

}  // namespace
}  // namespace mux::testing
