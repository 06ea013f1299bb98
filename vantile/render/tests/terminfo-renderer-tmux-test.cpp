// Renders a change list inside a tmux pane (TERM=tmux-256color) and reads
// the pane back with capture-pane -e: text and colours must be where the
// changes put them. Skipped without tmux.

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace vantile {
namespace {

using namespace std::chrono_literals;

// A tmux server on a private socket with no user configuration; killed when
// the test ends, whichever way it ends.
class TmuxServer {
 public:
  explicit TmuxServer(std::string socket) : socket_(std::move(socket)) {}
  ~TmuxServer() { run({"kill-server"}); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // The pipe that collects the output must not leak into the server that a
  // first command starts: the read would then wait for the server to exit.
  std::optional<::test_support::ChildOutput> run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"tmux", "-S", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ::test_support::run_child(argv);
  }

  // Output of a command that exited with 0, else nullopt.
  std::optional<std::string> output(const std::vector<std::string>& args) {
    auto result = run(args);
    if (!result || result->exit_status != 0) return std::nullopt;
    return std::move(result->out);
  }

 private:
  std::string socket_;
};

struct PaneCell {
  char ch = ' ';
  std::string fg = "d";
  std::string bg = "d";
  bool bold = false;
};

// Reads capture-pane -e output into cells, tracking the SGR state it uses.
std::vector<std::vector<PaneCell>> parse_capture(const std::string& text) {
  std::vector<std::vector<PaneCell>> rows(1);
  PaneCell pen;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      rows.emplace_back();
      continue;
    }
    if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      const std::size_t m = text.find_first_of("m", i + 2);
      if (m == std::string::npos) break;
      std::vector<int> p;
      int num = 0;
      for (std::size_t k = i + 2; k <= m; ++k) {
        const char d = text[k];
        if (d == ';' || d == ':' || d == 'm') {
          p.push_back(num);
          num = 0;
        } else if (d >= '0' && d <= '9' && num < 100000) {
          num = num * 10 + (d - '0');
        }
      }
      for (std::size_t k = 0; k < p.size(); ++k) {
        const int v = p[k];
        auto extended = [&](std::string& slot) {
          if (k + 2 < p.size() && p[k + 1] == 5) {
            slot = "p" + std::to_string(p[k + 2]);
            k += 2;
          } else if (k + 4 < p.size() && p[k + 1] == 2) {
            slot = "rgb" + std::to_string(p[k + 2]) + "," + std::to_string(p[k + 3]) + "," +
                   std::to_string(p[k + 4]);
            k += 4;
          }
        };
        if (v == 0)
          pen = PaneCell();
        else if (v == 1)
          pen.bold = true;
        else if (v == 22)
          pen.bold = false;
        else if (v >= 30 && v <= 37)
          pen.fg = "p" + std::to_string(v - 30);
        else if (v == 38)
          extended(pen.fg);
        else if (v == 39)
          pen.fg = "d";
        else if (v >= 40 && v <= 47)
          pen.bg = "p" + std::to_string(v - 40);
        else if (v == 48)
          extended(pen.bg);
        else if (v == 49)
          pen.bg = "d";
        else if (v >= 90 && v <= 97)
          pen.fg = "p" + std::to_string(v - 90 + 8);
        else if (v >= 100 && v <= 107)
          pen.bg = "p" + std::to_string(v - 100 + 8);
      }
      i = m;
      continue;
    }
    PaneCell cell = pen;
    cell.ch = c;
    rows.back().push_back(cell);
  }
  return rows;
}

struct Expected {
  int row;
  int column;
  std::string text;
  std::string fg;
  std::string bg;
  bool bold;
};

void run_in_pane(const std::string& environment, const std::string& truecolor_fg) {
  ::test_support::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  TmuxServer tmux(dir.path().string() + "/sock");
  // The pane keeps its shell (at most 30 s, should the test die before it
  // kills the server) so the drawing can be read after the program exited;
  // a failure is drawn in the pane. Only the variables named here may steer
  // the capabilities: tmux sets TERM_PROGRAM in its panes.
  const std::string script =
      "unset COLORTERM COLORTERM_BCE NO_COLOR TERM_PROGRAM TERM_PROGRAM_VERSION; " + environment +
      " '" + VANTILE_RENDER_DEMO_PROGRAM + "' || echo \"FAILED with status $?\"; exec sleep 30";
  // More than one argument: tmux runs the command without the user's shell.
  const auto started = tmux.run(
      {"new-session", "-d", "-s", "render", "-x", "40", "-y", "10", "/bin/sh", "-c", script});
  ASSERT_TRUE(started.has_value()) << "tmux could not be started";
  ASSERT_EQ(started->exit_status, 0) << started->out;

  // Poll: the program may not have drawn yet, or may not even have started.
  std::string capture;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto text = tmux.output({"capture-pane", "-p", "-e", "-t", "render:0.0"})) capture = *text;
    if (capture.find("END") != std::string::npos || capture.find("FAILED") != std::string::npos)
      break;
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(capture.find("FAILED"), std::string::npos) << capture;
  ASSERT_NE(capture.find("END"), std::string::npos) << "nothing rendered within 20 s:\n" << capture;

  const auto rows = parse_capture(capture);
  const Expected expected[] = {
      {0, 0, "plain", "d", "d", false},        {0, 5, "red", "p1", "d", false},
      {2, 2, "p200", "p200", "d", true},       {3, 0, "onblue", "d", "p4", false},
      {5, 38, "tc", truecolor_fg, "d", false}, {7, 0, "END", "d", "d", false},
  };
  for (const Expected& e : expected) {
    ASSERT_LT(static_cast<std::size_t>(e.row), rows.size()) << capture;
    const auto& row = rows[static_cast<std::size_t>(e.row)];
    for (std::size_t k = 0; k < e.text.size(); ++k) {
      const std::size_t col = static_cast<std::size_t>(e.column) + k;
      ASSERT_LT(col, row.size()) << e.text << "\n" << capture;
      EXPECT_EQ(row[col].ch, e.text[k]) << e.text << "\n" << capture;
      EXPECT_EQ(row[col].fg, e.fg) << e.text << "\n" << capture;
      EXPECT_EQ(row[col].bg, e.bg) << e.text << "\n" << capture;
      EXPECT_EQ(row[col].bold, e.bold) << e.text << "\n" << capture;
    }
  }
  // Nothing else on the rows between.
  for (int r : {1, 4, 6}) {
    for (const PaneCell& cell : rows[static_cast<std::size_t>(r)])
      EXPECT_EQ(cell.ch, ' ') << capture;
  }
}

TEST(TerminfoRendererTmuxTest, PaneShowsTheRenderedChanges256) {
  if (!::test_support::program_available("tmux")) GTEST_SKIP() << "tmux is not installed";
  run_in_pane("TERM=tmux-256color", "p208");
}

TEST(TerminfoRendererTmuxTest, PaneShowsTheRenderedChangesTrueColor) {
  if (!::test_support::program_available("tmux")) GTEST_SKIP() << "tmux is not installed";
  run_in_pane("TERM=tmux-256color COLORTERM=truecolor", "rgb255,127,0");
}

}  // namespace
}  // namespace vantile
