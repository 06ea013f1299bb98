// The rules through a whole line: the links land on the right columns after
// wide characters, with the built-in rules over realistic text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "surface/hyperlink-rules/tests/builtin-rules.h"
#include "surface/line/line.h"

namespace surface {
namespace {

struct Span {
  std::size_t first_col;
  std::size_t end_col;
  std::string uri;
};

struct LineCase {
  std::string text;
  std::vector<Span> links;
};

// The target of each column's cell, "" for none.
std::vector<std::string> uris_by_column(Line& line) {
  std::vector<std::string> out;
  for (const cell::Cell& c : line.cells_mut()) {
    const auto& link = c.attrs().hyperlink();
    out.push_back(link ? link->uri : "");
  }
  return out;
}

TEST(LineScanTest, BuiltinRulesOnLinesWithWideCharacters) {
  const std::vector<LineCase> cases = {
      {"漢字 https://example.com/path 終わり", {{5, 29, "https://example.com/path"}}},
      {"日本語: see (https://例え.jp/パス?q=1), mail 管理者 ops@example.org.",
       {{13, 37, "https://例え.jp/パス?q=1"}, {52, 67, "mailto:ops@example.org"}}},
      {"🙂 file:///tmp/a.txt", {{3, 20, "file:///tmp/a.txt"}}},
  };
  const auto rules = testing_support::builtin_rules();
  for (const LineCase& c : cases) {
    Line line = Line::from_text(c.text, cell::CellAttributes(), 1);
    line.scan_implicit_links(rules);
    ASSERT_TRUE(line.bits().contains(LineBits::HAS_IMPLICIT_HYPERLINKS)) << c.text;
    const auto uris = uris_by_column(line);
    std::vector<std::string> expected(uris.size());
    for (const Span& s : c.links) {
      for (std::size_t col = s.first_col; col < s.end_col; ++col) expected.at(col) = s.uri;
    }
    // A wide cell's continuation column carries no link of its own.
    for (std::size_t col = 0; col + 1 < uris.size(); ++col) {
      const std::size_t width = line.cells_mut()[col].width();
      if (width == 2) expected.at(col + 1) = "";
    }
    EXPECT_EQ(uris, expected) << c.text;
  }
}

}  // namespace
}  // namespace surface
