// Renders a change list inside a tmux pane (TERM=tmux-256color) and reads
// the pane back with capture-pane -e: text and colours must be where the
// changes put them. Skipped without tmux. Disabled until the pane capture
// is made to work (the capture currently comes back empty).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "vantile/tests/child_process.h"
#include "vantile/tests/temp_dir.h"

namespace vantile {
namespace {

using namespace std::chrono_literals;

// Runs tmux with stdin and stderr on /dev/null; returns its status and output.
int run_tmux(const std::string& socket, std::vector<std::string> args, std::string* out) {
  // A socket of its own keeps the test apart from a tmux server the user may be running, and the
  // empty configuration keeps personal settings out of the result.
  std::vector<std::string> argv = {"tmux", "-S", socket, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  std::string collected;
  char buffer[4096];
  ssize_t n;
  // When the spawn failed there is nothing to read, so the loop is skipped and the function
  // returns -1 after closing the pipe.
  while (rc == 0 && (n = ::read(pipe_fds[0], buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    collected.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  if (rc != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The caller may pass null to ignore the output. It is stored even when tmux exits with an
  // error, so callers must check the status as well.
  if (out) *out = std::move(collected);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Colours are kept as text so that they compare and print easily: "d" is the default, "p1" a
// palette index and "rgb255,127,0" a direct colour.
struct PaneCell {
  char ch = ' ';
  std::string fg = "d";
  std::string bg = "d";
  bool bold = false;
};

// Reads capture-pane -e output into cells, tracking the SGR state it uses.
std::vector<std::vector<PaneCell>> parse_capture(const std::string& text) {
  // One row exists from the start, because text comes before the first newline. A newline at the
  // end leaves an empty last row.
  std::vector<std::vector<PaneCell>> rows(1);
  // The pen holds the current attributes and lasts across newlines; each character takes a copy of
  // it.
  PaneCell pen;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      rows.emplace_back();
      continue;
    }
    if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      // A sequence cut off before its final m ends the parsing, and the rows read so far are
      // returned.
      const std::size_t m = text.find_first_of("m", i + 2);
      if (m == std::string::npos) break;
      std::vector<int> p;
      std::string num;
      for (std::size_t k = i + 2; k <= m; ++k) {
        if (text[k] == ';' || text[k] == ':' || text[k] == 'm') {
          // An empty parameter counts as 0, so a bare "\x1b[m" resets the pen just as "\x1b[0m"
          // does.
          p.push_back(num.empty() ? 0 : std::stoi(num));
          num.clear();
        } else {
          num += text[k];
        }
      }
      for (std::size_t k = 0; k < p.size(); ++k) {
        const int v = p[k];
        // Handles the parameters after 38 or 48 and moves `k` past them. For 38;5;208 the slot
        // becomes "p208" and `k` advances by 2, so that 5 and 208 are not then read as attributes
        // of their own. If too few parameters follow, the slot and `k` stay as they are.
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
        // Code 0 puts back every default. Bright colours continue the palette after the first
        // eight: 91 gives 91 - 90 + 8, which is "p9". Codes not listed here leave the pen
        // unchanged.
        if (v == 0) pen = PaneCell();
        else if (v == 1) pen.bold = true;
        else if (v == 22) pen.bold = false;
        else if (v >= 30 && v <= 37) pen.fg = "p" + std::to_string(v - 30);
        else if (v == 38) extended(pen.fg);
        else if (v == 39) pen.fg = "d";
        else if (v >= 40 && v <= 47) pen.bg = "p" + std::to_string(v - 40);
        else if (v == 48) extended(pen.bg);
        else if (v == 49) pen.bg = "d";
        else if (v >= 90 && v <= 97) pen.fg = "p" + std::to_string(v - 90 + 8);
        else if (v >= 100 && v <= 107) pen.bg = "p" + std::to_string(v - 100 + 8);
      }
      // The loop's own increment then steps past the m.
      i = m;
      continue;
    }
    // Each byte makes one cell, so a cell's index equals its screen column only for single-byte
    // characters, which is what the expected texts use.
    PaneCell cell = pen;
    cell.ch = c;
    rows.back().push_back(cell);
  }
  return rows;
}

// A run of text with one style, placed by row and column counted from 0.
struct Expected {
  int row;
  int column;
  std::string text;
  std::string fg;
  std::string bg;
  bool bold;
};

void run_in_pane(const std::string& environment, const std::string& truecolor_fg) {
  test_support::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string socket = dir.path() + "/sock";
  // Declared after the directory, so it is destroyed first: the server is stopped before its
  // socket's directory is removed. This also happens when an assertion returns early.
  struct Server {
    std::string socket;
    ~Server() { run_tmux(socket, {"kill-server"}, nullptr); }
  } server{socket};
  // Both colour variables are removed from the inherited environment first, so that only the
  // values in `environment` decide which colours the program uses.
  const std::string command =
      "env -u COLORTERM -u NO_COLOR " + environment + " " + VANTILE_RENDER_DEMO_PROGRAM;
  ASSERT_EQ(run_tmux(socket, {"new-session", "-d", "-x", "40", "-y", "10", command}, nullptr), 0);

  std::string capture;
  // The program draws on its own time after the session starts, so the pane is read every 20 ms
  // until END shows up, for at most 10 seconds.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (run_tmux(socket, {"capture-pane", "-p", "-e", "-t", "0"}, &capture) == 0 &&
        capture.find("END") != std::string::npos) {
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_NE(capture.find("END"), std::string::npos) << "nothing rendered:\n" << capture;

  const auto rows = parse_capture(capture);
  // The pane is 40 columns wide, so "tc" at column 38 fills the last two, 38 and 39.
  const Expected expected[] = {
      {0, 0, "plain", "d", "d", false}, {0, 5, "red", "p1", "d", false},
      {2, 2, "p200", "p200", "d", true}, {3, 0, "onblue", "d", "p4", false},
      {5, 38, "tc", truecolor_fg, "d", false}, {7, 0, "END", "d", "d", false},
  };
  for (const Expected& e : expected) {
    // These checks return from the function on failure, so the indexing below them stays within
    // the capture.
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
    // The check for END in row 7 has already passed, so rows 1, 4 and 6 exist. A row with no cells
    // and one made of spaces both count as blank.
    for (const PaneCell& cell : rows[static_cast<std::size_t>(r)]) EXPECT_EQ(cell.ch, ' ') << capture;
  }
}

TEST(TerminfoRendererTmuxTest, DISABLED_PaneShowsTheRenderedChanges256) {
  if (!test_support::program_available("tmux")) GTEST_SKIP() << "tmux is not installed";
  // Without COLORTERM the "tc" text is expected in palette colour 208; the test below sets it and
  // expects the exact RGB value.
  run_in_pane("TERM=tmux-256color", "p208");
}

TEST(TerminfoRendererTmuxTest, DISABLED_PaneShowsTheRenderedChangesTrueColor) {
  if (!test_support::program_available("tmux")) GTEST_SKIP() << "tmux is not installed";
  run_in_pane("TERM=tmux-256color COLORTERM=truecolor", "rgb255,127,0");
}

}  // namespace
}  // namespace vantile
