// Differential screen tests: recordings of real programs (made by
// scripts/capture-term-recordings) are replayed into this terminal and into a
// detached tmux of the same size; the text grid, the attributes of every cell
// and the cursor must agree.
//
// tmux's screen is read back with `capture-pane -p -e -N` (text with SGR
// escapes) and rebuilt in a fresh terminal of ours, so both sides are compared
// as cells. Skips when tmux is not installed.
//
// Every recording must match, full-screen programs (vim, less, top, htop,
// man) included, except the rows in kIntendedDifferences: each is a place
// where this terminal's rules knowingly differ from tmux's, with the reason.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "term/performer/tests/recordings.h"
#include "term/terminal/tests/test-support.h"
#include "test-support/child-process.h"

namespace term {
namespace {

namespace fs = std::filesystem;

using testing::path_of;
using testing::Recording;
using testing::recording_named;

// Rows that are known to differ, each for a reviewed reason.
struct IntendedDifference {
  std::string recording;
  VisibleRowIndex row;
  std::string reason;
};

const IntendedDifference kIntendedDifferences[] = {
    {"htop", 6,
     "cells erased by ECH keep the pen's SGR attributes (here bold and a foreground colour); "
     "tmux keeps only the background colour of the pen"},
    {"htop", 10,
     "the cells after the header that EL erased with a background colour: tmux has them on "
     "its screen too, but capture-pane leaves a row's trailing erased cells out"},
};

bool is_intended(const std::string& recording, VisibleRowIndex row) {
  return std::any_of(std::begin(kIntendedDifferences), std::end(kIntendedDifferences),
                     [&](const IntendedDifference& d) { return d.recording == recording && d.row == row; });
}

// Runs a program without a shell; returns its standard output, or nothing
// when it could not run or failed. A program that leaves a daemon behind
// (starting a tmux server) must not `capture`: the daemon would hold the
// pipe open.
std::optional<std::string> run(const std::vector<std::string>& args, bool capture = true) {
  if (!capture) {
    if (test_support::run_quiet(args) != 0) return std::nullopt;
    return std::string();
  }
  auto result = test_support::run_child(args);
  if (!result || result->exit_status != 0) return std::nullopt;
  return std::move(result->out);
}

std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// One tmux server on its own socket, with one pane of the recording's size
// that shows the recording. The destructor stops the server and removes the directory.
class TmuxPane {
 public:
  ~TmuxPane() {
    if (!dir_.empty()) {
      (void)run({"tmux", "-S", socket(), "kill-server"}, /*capture=*/false);
      std::error_code ignored;
      fs::remove_all(dir_, ignored);
    }
  }

  ::testing::AssertionResult show(const fs::path& recording, std::size_t cols, std::size_t rows) {
    char templ[] = "/tmp/term-diff-XXXXXX";
    if (!mkdtemp(templ)) return ::testing::AssertionFailure() << "mkdtemp failed";
    dir_ = templ;
    // Output processing off, so the recorded bytes reach tmux unchanged.
    const std::string script = "stty -opost -echo; cat " + shell_quote(recording.string()) +
                               "; tmux -S " + shell_quote(socket()) +
                               " wait-for -S shown; exec sleep 100";
    if (!run({"tmux", "-S", socket(), "-f", "/dev/null", "new-session", "-d", "-x",
              std::to_string(cols), "-y", std::to_string(rows), "sh", "-c", script},
             /*capture=*/false)) {
      return ::testing::AssertionFailure() << "tmux new-session failed";
    }
    if (!run({"timeout", "20", "tmux", "-S", socket(), "wait-for", "shown"})) {
      return ::testing::AssertionFailure() << "the pane never finished showing the recording";
    }
    // The pane's output is read by the server on its own schedule: wait until
    // three captures a little apart agree.
    std::optional<std::string> previous;
    int agreeing = 0;
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      auto now = capture();
      agreeing = now && previous && *now == *previous ? agreeing + 1 : 0;
      if (agreeing == 2) return ::testing::AssertionSuccess();
      previous = now;
    }
    return ::testing::AssertionFailure() << "the pane did not settle";
  }

  std::optional<std::string> capture() const {
    return run({"tmux", "-S", socket(), "capture-pane", "-p", "-e", "-N", "-t", "0"});
  }

  // The cursor column and row; the column is the column count while a wrap
  // is pending.
  std::optional<std::pair<std::size_t, VisibleRowIndex>> cursor() const {
    auto out = run({"tmux", "-S", socket(), "display", "-p", "-t", "0", "#{cursor_x} #{cursor_y}"});
    if (!out) return std::nullopt;
    std::istringstream in(*out);
    std::size_t x = 0;
    VisibleRowIndex y = 0;
    if (!(in >> x >> y)) return std::nullopt;
    return std::make_pair(x, y);
  }

 private:
  std::string socket() const { return (dir_ / "socket").string(); }
  fs::path dir_;
};

struct GridCell {
  std::string text = " ";
  cell::CellAttributes attrs;
  bool operator==(const GridCell& other) const {
    return text == other.text && attrs == other.attrs;
  }
};

// The visible rows as columns: a wide character fills its first column and
// leaves the columns it covers blank, as in a freshly printed line.
std::vector<std::vector<GridCell>> grid_of(const TerminalState& terminal) {
  const Screen& screen = terminal.active_screen();
  const std::size_t cols = screen.physical_cols();
  const std::size_t rows_count = screen.physical_rows();
  std::vector<std::vector<GridCell>> rows(rows_count, std::vector<GridCell>(cols));
  for (VisibleRowIndex y = 0; y < static_cast<VisibleRowIndex>(rows_count); ++y) {
    const surface::Line& line = screen.visible_line(y);
    std::size_t covered_until = 0;
    for (const surface::CellRef& c : line.visible_cells()) {
      const std::size_t x = c.cell_index();
      if (x >= cols) break;
      if (x < covered_until) continue;
      GridCell& g = rows[static_cast<std::size_t>(y)][x];
      g.text = std::string(c.str());
      g.attrs = c.attrs();
      g.attrs.set_wrapped(false);  // tmux's capture does not carry the flag
      covered_until = x + std::max<std::size_t>(c.width(), 1);
    }
  }
  return rows;
}

std::string row_text(const std::vector<GridCell>& row) {
  std::string text;
  for (const GridCell& c : row) text += c.text;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Both screens after the recording, as cells, and both cursors.
struct Comparison {
  std::vector<std::vector<GridCell>> ours;
  std::vector<std::vector<GridCell>> tmux;
  std::pair<std::size_t, VisibleRowIndex> our_cursor;
  std::pair<std::size_t, VisibleRowIndex> tmux_cursor;
};

::testing::AssertionResult compare_with_tmux(const Recording& r, Comparison& out) {
  const std::string bytes = testing::read_recording(r);
  if (bytes.empty()) return ::testing::AssertionFailure() << "no recording at " << path_of(r);

  auto ours = testing::make_terminal(r.cols, r.rows);
  // Replayed in pieces, as a pane's reader hands output over.
  for (std::size_t at = 0; at < bytes.size(); at += 4096) {
    ours.feed(std::string_view(bytes).substr(at, 4096));
  }

  TmuxPane pane;
  if (auto shown = pane.show(path_of(r), r.cols, r.rows); !shown) return shown;
  const auto captured = pane.capture();
  const auto tmux_cursor = pane.cursor();
  if (!captured || !tmux_cursor) return ::testing::AssertionFailure() << "tmux did not answer";

  // tmux's screen, rebuilt from its capture in a terminal of ours.
  auto theirs = testing::make_terminal(r.cols, r.rows);
  std::string rebuilt = *captured;
  if (!rebuilt.empty() && rebuilt.back() == '\n') rebuilt.pop_back();
  std::string with_returns;
  for (char c : rebuilt) {
    if (c == '\n') with_returns += '\r';
    with_returns += c;
  }
  theirs.feed(with_returns);

  out.ours = grid_of(*ours);
  out.tmux = grid_of(*theirs);
  out.our_cursor = {ours->cursor_pos().x + (ours->wrap_next ? 1 : 0), ours->cursor_pos().y};
  out.tmux_cursor = *tmux_cursor;
  return ::testing::AssertionSuccess();
}

std::string describe_row(const Comparison& c, std::size_t y) {
  const std::size_t cols = c.ours[y].size();
  std::size_t x = 0;
  while (x < cols && c.ours[y][x] == c.tmux[y][x]) ++x;
  if (x == cols) return {};
  std::size_t last = cols - 1;
  while (c.ours[y][last] == c.tmux[y][last]) --last;
  std::ostringstream out;
  out << "row " << y << " differs in columns " << x << ".." << last << "\n  ours: \""
      << row_text(c.ours[y]) << "\"\n  tmux: \"" << row_text(c.tmux[y]) << "\"\n  our cell: \"" << c.ours[y][x].text
      << "\" " << c.ours[y][x].attrs.debug_string() << "\n  tmux cell: \"" << c.tmux[y][x].text
      << "\" " << c.tmux[y][x].attrs.debug_string() << "\n";
  return out.str();
}

class TmuxDifferential : public ::testing::TestWithParam<std::string> {};

TEST_P(TmuxDifferential, ScreenMatchesTmux) {
  if (!run({"tmux", "-V"})) GTEST_SKIP() << "tmux is not installed";
  const Recording& r = recording_named(GetParam());
  const std::string& name = r.name;
  Comparison c;
  ASSERT_TRUE(compare_with_tmux(r, c));

  std::ostringstream differences;
  int differing_rows = 0;
  for (std::size_t y = 0; y < c.ours.size(); ++y) {
    if (c.ours[y] == c.tmux[y] || is_intended(name, static_cast<VisibleRowIndex>(y))) continue;
    ++differing_rows;
    differences << describe_row(c, y);
  }
  const bool cursor_matches = c.our_cursor == c.tmux_cursor;
  if (!cursor_matches) {
    differences << "cursor: ours " << c.our_cursor.first << "," << c.our_cursor.second << " tmux "
                << c.tmux_cursor.first << "," << c.tmux_cursor.second << "\n";
  }

  EXPECT_EQ(differing_rows, 0) << differences.str();
  EXPECT_TRUE(cursor_matches) << differences.str();
}

INSTANTIATE_TEST_SUITE_P(Recordings, TmuxDifferential,
                         ::testing::Values("ls-color", "git-log-graph", "seq", "colours", "less",
                                           "vim", "top", "vim-edit", "less-scroll", "htop", "man",
                                           "parser-ls", "parser-git-log", "parser-less",
                                           "parser-vim", "parser-top"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(TmuxDifferentialList, IntendedDifferencesStillDiffer) {
  // A listed row that agrees again must leave the list.
  if (!run({"tmux", "-V"})) GTEST_SKIP() << "tmux is not installed";
  for (const IntendedDifference& d : kIntendedDifferences) {
    Comparison c;
    ASSERT_TRUE(compare_with_tmux(recording_named(d.recording), c));
    const auto y = static_cast<std::size_t>(d.row);
    EXPECT_FALSE(c.ours[y] == c.tmux[y]) << d.recording << " row " << d.row << ": " << d.reason;
  }
}

}  // namespace
}  // namespace term
