// Output that streams while the terminal is resized again and again: once
// the scrollback is full, every logical line still reads as it does in a
// terminal that was never resized.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using testing::make_terminal;
using testing::TestConfig;
using testing::TestTerminal;

// The logical lines of the primary screen, scrollback first: wrapped rows
// joined, trailing blanks of each line removed.
std::vector<std::string> logical_lines(TestTerminal& t) {
  const Screen& screen = t->screen.primary();
  std::vector<std::string> out;
  std::string open;
  for (std::size_t i = 0; i < screen.line_count(); ++i) {
    const surface::Line& line = screen.line(i);
    open += line.as_str().view();
    if (line.last_cell_was_wrapped()) continue;
    while (!open.empty() && open.back() == ' ') open.pop_back();
    out.push_back(std::move(open));
    open.clear();
  }
  if (!open.empty()) out.push_back(std::move(open));
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// `got` is the tail of `printed`, but for its first line, whose first
// rows may have left the scrollback.
void expect_newest_lines(const std::vector<std::string>& got,
                         const std::vector<std::string>& printed, const char* which) {
  SCOPED_TRACE(which);
  ASSERT_FALSE(got.empty());
  ASSERT_LE(got.size(), printed.size());
  const std::size_t skip = printed.size() - got.size();
  EXPECT_TRUE(printed[skip].ends_with(got[0])) << got[0];
  // The first line that differs, as the output goes on after it.
  for (std::size_t i = 1; i < got.size(); ++i) {
    ASSERT_EQ(got[i], printed[skip + i])
        << "logical line " << i << " of " << got.size() << ", before it: " << got[i - 1];
  }
}

TerminalSize size_of(std::size_t cols, std::size_t rows) {
  TerminalSize size;
  size.rows = rows;
  size.cols = cols;
  return size;
}

TEST(ResizeDuringOutput, NoLineLosesOrJoinsTextOnceTheScrollbackIsFull) {
  struct Case {
    const char* name;
    std::size_t lines_per_piece;
    // Where a piece ends, counted from just after its last line feed.
    std::ptrdiff_t cut;
  };
  const Case cases[] = {
      {"pieces end after a line feed", 40, 0},
      {"pieces end within a line", 37, 23},
      // The line feed comes after the resize, at the new width.
      {"pieces end after a carriage return", 41, -1},
      {"pieces end after the first character of a line", 39, 1},
      // At the narrow width's margin, its wrap pending.
      {"pieces end at the margin", 40, 58},
      {"pieces end a column before the margin", 40, 57},
  };
  // Short and long enough to wrap at the narrow width and not at the wide.
  const std::vector<std::size_t> widths = {58, 98, 61, 80, 58, 98};
  constexpr std::size_t kLines = 3000;
  constexpr std::size_t kRows = 24;
  std::vector<std::string> printed;
  std::string output;
  for (std::size_t n = 1; n <= kLines; ++n) {
    printed.push_back(fmt::format("line {}: the quick brown fox jumps over the lazy dog {}", n, n));
    output += printed.back() + "\r\n";
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto config = std::make_shared<TestConfig>();
    config->scrollback = 350;
    TestTerminal unresized = make_terminal(58, kRows, false, config);
    TestTerminal resized = make_terminal(58, kRows, false, config);
    unresized.feed(output);

    std::size_t at = 0;
    std::size_t piece = 0;
    while (at < output.size()) {
      std::size_t end = at;
      for (std::size_t k = 0; k < c.lines_per_piece && end < output.size(); ++k) {
        end = output.find('\n', end) + 1;
      }
      if (end < output.size()) {
        end = std::min(output.size(),
                       static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) + c.cut));
      }
      resized.feed(std::string_view(output).substr(at, end - at));
      at = end;
      resized->resize(size_of(widths[piece % widths.size()], kRows));
      ++piece;
    }
    resized->resize(size_of(58, kRows));

    // Both hold the newest lines; the resized one may hold more or fewer
    // of them, as its rows were wider or narrower when they scrolled off.
    expect_newest_lines(logical_lines(unresized), printed, "unresized");
    expect_newest_lines(logical_lines(resized), printed, "resized");
  }
}

}  // namespace
}  // namespace term
