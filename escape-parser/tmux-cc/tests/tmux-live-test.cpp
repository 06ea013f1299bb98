// Runs a real tmux in control mode inside a pseudo-terminal and feeds its raw
// output to the reader. Skips when tmux is not installed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/tmux-cc/grammar.h"
#include "escape-parser/tmux-cc/stream-reader.h"
#include "escape-parser/tmux-cc/tests/test-support.h"
#include "escape-parser/tmux-cc/window-layout.h"
#include "test-support/child-process.h"

namespace escape_parser::tmux_cc {
namespace {

using namespace std::chrono_literals;
using testing::text_of;

struct Geometry {
  std::uint64_t width, height, left, top;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

// One tmux client in control mode on its own server socket. Everything it
// starts is stopped and removed again by the destructor.
class ControlModeTmux {
 public:
  ControlModeTmux(std::string tmux) : tmux_(std::move(tmux)) {}

  ~ControlModeTmux() {
    if (!dir_.empty()) {
      // The server runs detached from the client; stop it through its socket.
      test_support::run_quiet({tmux_, "-S", socket(), "kill-server"});
    }
    client_.reset();
    if (server_ > 0) reap_server();
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  ::testing::AssertionResult start() {
    // The server leaves its parent when it starts; as subreaper this process
    // inherits it and can collect it at the end.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "tmux-cc-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return ::testing::AssertionFailure() << "mkdtemp";
    dir_ = pattern;

    // Commands we write must not come back as echoed lines.
    test_support::PtyChildOptions options;
    options.argv = {tmux_,         "-S", socket(), "-f", "/dev/null", "-C",
                    "new-session", "-x", "80",     "-y", "24"};
    options.set_env = {{"SHELL", "/bin/sh"}, {"TERM", "xterm"}};
    options.unset_env = {"TMUX"};
    options.echo = false;
    auto client = test_support::PtyChild::start(options);
    if (!client) return ::testing::AssertionFailure() << client.error().to_string();
    client_ = std::move(*client);
    master_ = client_->master();
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The reply to the new-session command that started the client.
    if (!wait_for([](const TmuxEvent& e) { return std::holds_alternative<Guarded>(e); })) {
      return ::testing::AssertionFailure() << "no reply from tmux; saw: " << seen_text();
    }
    auto pid = run("display -p '#{pid}'");
    if (!pid) return ::testing::AssertionFailure() << "no server pid; saw: " << seen_text();
    server_ = static_cast<pid_t>(std::atol(pid->output.c_str()));
    return ::testing::AssertionSuccess();
  }

  // Sends one command and returns its reply.
  std::optional<Guarded> run(const std::string& command) {
    const std::size_t from = events_.size();
    const std::string line = command + "\n";
    if (write(master_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      return std::nullopt;
    }
    std::optional<Guarded> reply;
    wait_for(
        [&](const TmuxEvent& e) {
          if (const auto* g = std::get_if<Guarded>(&e)) reply = *g;
          return reply.has_value();
        },
        from);
    return reply;
  }

  // Reads until an event from index `from` on satisfies `done`, for at most
  // ten seconds. Each event is offered to `done` once per call.
  bool wait_for(const std::function<bool(const TmuxEvent&)>& done, std::size_t from = 0) {
    std::size_t next = from;
    const auto offer_new = [&] {
      for (; next < events_.size(); ++next) {
        if (done(events_[next])) return true;
      }
      return false;
    };
    if (offer_new()) return true;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;  // the client has gone
      auto events = reader_.advance_bytes(std::string_view(buffer, static_cast<std::size_t>(n)));
      if (!events) {
        reader_error_ = text_of(events.error());
        return false;
      }
      for (auto& e : *events) events_.push_back(std::move(e));
      if (offer_new()) return true;
    }
    return false;
  }

  // The index the next event will get.
  std::size_t mark() const { return events_.size(); }
  const std::string& reader_error() const { return reader_error_; }

  std::string seen_text() const {
    std::string out;
    for (const auto& e : events_) out += e.debug_text().substr(0, 200) + "\n";
    if (!reader_error_.empty()) out += "reader error: " + reader_error_.substr(0, 200);
    return out;
  }

 private:
  std::string socket() const { return dir_ + "/sock"; }

  // Waits a little for the stopped server to exit, then makes sure it has.
  void reap_server() {
    for (int i = 0; i < 50; ++i) {
      if (waitpid(server_, nullptr, WNOHANG) != 0) return;  // collected, or not our child
      usleep(20'000);
    }
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
  }

  std::string tmux_;
  std::string dir_;
  std::unique_ptr<test_support::PtyChild> client_;
  int master_ = -1;  // the client's, owned by it
  pid_t server_ = -1;
  Parser reader_;
  std::vector<TmuxEvent> events_;
  std::string reader_error_;
};

// "%1 40x24,0,0" lines of list-panes.
std::map<std::uint64_t, Geometry> parse_pane_list(const std::string& output) {
  std::map<std::uint64_t, Geometry> panes;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::uint64_t id = 0;
    Geometry g{};
    if (std::sscanf(line.c_str(), "%%%lu %lux%lu,%lu,%lu", &id, &g.width, &g.height, &g.left,
                    &g.top) == 5) {
      panes[id] = g;
    }
  }
  return panes;
}

// The panes of a layout as the grammar's tokens give them.
void collect_panes(const Token& token, std::map<std::uint64_t, Geometry>& out) {
  if (token.rule == Rule::layout_pane) {
    std::uint64_t n[5];
    for (int i = 0; i < 5; ++i) n[i] = std::stoull(std::string(token.inner[i].text));
    out[n[4]] = Geometry{n[0], n[1], n[2], n[3]};
    return;
  }
  for (const Token& inner : token.inner) collect_panes(inner, out);
}

PaneLayout cell(std::uint64_t id, const Geometry& g) {
  return {id, g.width, g.height, g.left, g.top};
}

TEST(TmuxCcLive, ControlModeSessionIsUnderstood) {
  const std::string tmux = test_support::find_program("tmux");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed; scripts/install-deps installs it";

  ControlModeTmux session(tmux);
  ASSERT_TRUE(session.start());
  ASSERT_TRUE(session.wait_for([](const TmuxEvent& e) {
    return std::holds_alternative<SessionChanged>(e);
  })) << session.seen_text();

  // A new window, split side by side, then its right pane one above the other.
  const std::size_t before_new_window = session.mark();
  ASSERT_TRUE(session.run("new-window")) << session.seen_text();
  ASSERT_TRUE(session.wait_for(
      [](const TmuxEvent& e) { return std::holds_alternative<WindowAdd>(e); }, before_new_window))
      << session.seen_text();
  ASSERT_TRUE(session.run("split-window -h")) << session.seen_text();
  ASSERT_TRUE(session.run("split-window -v")) << session.seen_text();
  std::optional<LayoutChange> nested;
  ASSERT_TRUE(session.wait_for([&](const TmuxEvent& e) {
    const auto* change = std::get_if<LayoutChange>(&e);
    if (change && change->layout.find('[') != std::string::npos) nested = *change;
    return nested.has_value();
  })) << session.seen_text();

  auto windows = session.run("list-windows");
  ASSERT_TRUE(windows) << session.seen_text();
  EXPECT_FALSE(windows->error);
  EXPECT_NE(windows->output.find("(3 panes)"), std::string::npos) << windows->output;
  EXPECT_NE(windows->output.find("[layout " + nested->layout + "]"), std::string::npos)
      << windows->output;

  auto size = session.run("display -p '#{window_width}x#{window_height}'");
  ASSERT_TRUE(size);
  Geometry window{};
  ASSERT_EQ(std::sscanf(size->output.c_str(), "%lux%lu", &window.width, &window.height), 2)
      << size->output;

  auto shown = session.run("display -p '#{window_layout}'");
  ASSERT_TRUE(shown) << session.seen_text();
  ASSERT_TRUE(shown->output.ends_with("\n"));
  const std::string layout = shown->output.substr(0, shown->output.size() - 1);
  EXPECT_EQ(layout, nested->layout);
  ASSERT_GT(layout.size(), 5u);
  const std::string body = layout.substr(5);  // without the checksum and its comma

  auto panes_reply = session.run(
      "list-panes -F '#{pane_id} #{pane_width}x#{pane_height},#{pane_left},#{pane_top}'");
  ASSERT_TRUE(panes_reply) << session.seen_text();
  const auto listed = parse_pane_list(panes_reply->output);
  ASSERT_EQ(listed.size(), 3u) << panes_reply->output;

  // Every pane of the layout has the geometry tmux reports for it.
  auto tokens = run_grammar(Rule::layout_window, body);
  ASSERT_TRUE(tokens) << tokens.error().to_string();
  std::map<std::uint64_t, Geometry> from_layout;
  for (const Token& t : *tokens) collect_panes(t, from_layout);
  EXPECT_EQ(from_layout, listed) << body;

  // The entries: the window split in two, and the right column split in two.
  auto entries = parse_window_layout(body);
  ASSERT_TRUE(entries) << text_of(entries.error());
  auto it = listed.begin();
  const auto [left_id, left] = *it++;
  const auto [top_id, top] = *it++;
  const auto [bottom_id, bottom] = *it;
  ASSERT_EQ(left.left, 0u);
  ASSERT_EQ(top.left, bottom.left);
  const Geometry column{top.width, window.height, top.left, 0};
  const std::vector<LayoutEntry> expected = {
      SplitHorizontal{{cell(bottom_id, {window.width, window.height, 0, 0}), cell(left_id, left)}},
      SplitVertical{{cell(bottom_id, column), cell(top_id, top)}},
  };
  EXPECT_EQ(*entries, expected) << body;

  // A command tmux does not know gives an error reply.
  auto failing = session.run("no-such-command");
  ASSERT_TRUE(failing) << session.seen_text();
  EXPECT_TRUE(failing->error);
  EXPECT_NE(failing->output.find("unknown command"), std::string::npos) << failing->output;

  // Binary pane output: control bytes arrive octal-escaped, 0xFF raw.
  ASSERT_TRUE(session.run("new-window 'printf \"start\\001\\377end\"; sleep 30'"))
      << session.seen_text();
  std::map<std::uint64_t, std::string> output_by_pane;
  const bool found = session.wait_for([&](const TmuxEvent& e) {
    const auto* out = std::get_if<Output>(&e);
    if (out == nullptr) return false;
    std::string& text = output_by_pane[out->pane];
    text.append(out->text.begin(), out->text.end());
    return text.find(
               "start\x01\xff"
               "end") != std::string::npos;
  });
  EXPECT_TRUE(found) << session.seen_text();

  // Stopping the server ends control mode with %exit.
  const std::size_t before_kill = session.mark();
  ASSERT_TRUE(session.run("kill-server")) << session.seen_text();
  EXPECT_TRUE(session.wait_for([](const TmuxEvent& e) { return std::holds_alternative<Exit>(e); },
                               before_kill))
      << session.seen_text();
  EXPECT_EQ(session.reader_error(), "");
}

}  // namespace
}  // namespace escape_parser::tmux_cc
