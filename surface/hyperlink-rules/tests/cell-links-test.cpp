#include "surface/hyperlink-rules/cell-links.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell/unicode-width.h"
#include "surface/hyperlink-rules/tests/builtin-rules.h"

namespace surface {
namespace {

using testing_support::builtin_rules;

// The cells a terminal line would hold for `text`: one per grapheme, a wide
// grapheme followed by its continuation cell.
std::vector<std::size_t> cell_widths_of(std::string_view text) {
  std::vector<std::size_t> widths;
  cell::for_each_grapheme(text, [&](std::string_view g) {
    const std::size_t w = cell::grapheme_column_width(g);
    widths.push_back(w == 2 ? 2 : 1);
    if (w == 2) widths.push_back(1);
  });
  return widths;
}

std::vector<GraphemeCell> graphemes_of(std::string_view text) {
  const auto widths = cell_widths_of(text);
  return map_graphemes_to_cells(text, widths.size(), [&](std::size_t i) { return widths[i]; });
}

struct Placed {
  std::size_t first_col;
  std::size_t end_col;
  std::string uri;
  friend bool operator==(const Placed&, const Placed&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << "[" << p.first_col << "," << p.end_col << ") " << p.uri;
  }
};

std::vector<Placed> placed(std::string_view text, std::span<const Rule> rules) {
  const auto graphemes = graphemes_of(text);
  std::vector<Placed> out;
  for (const CellLinkMatch& m : find_cell_links(text, graphemes, rules)) {
    out.push_back({m.first_cell, m.end_cell, m.link->uri});
  }
  return out;
}

// What a line shows after the scan: each linked cell's target, cell by cell
// (continuation cells and unlinked cells empty).
std::vector<std::string> uri_per_cell(std::string_view text, std::span<const Rule> rules) {
  const auto widths = cell_widths_of(text);
  const auto graphemes = graphemes_of(text);
  std::vector<std::string> out(widths.size());
  for (const CellLink& link : links_per_cell(graphemes, Rule::find_links(text, rules))) {
    out.at(link.cell_index) = link.link->uri;
  }
  return out;
}

struct FixtureLine {
  const char* text;
  std::vector<Placed> expected;  // in precedence order
};

// Lines as programs print them.
const std::vector<FixtureLine>& fixture() {
  static const std::vector<FixtureLine> lines = {
      {"See https://example.com/search?q=terminal+emulator&lang=en for details.",
       {{4, 58, "https://example.com/search?q=terminal+emulator&lang=en"}}},
      {"Fetched https://example.com/releases/v1.2.3.tar.gz.",
       {{8, 50, "https://example.com/releases/v1.2.3.tar.gz"}}},
      {"Mirrors: https://a.example.org/x, https://b.example.org/y; done",
       {{9, 32, "https://a.example.org/x"}, {34, 57, "https://b.example.org/y"}}},
      // The part in parentheses belongs to the link, the full stop does not.
      {"Docs: https://en.wikipedia.org/wiki/Rust_(programming_language).",
       {{6, 63, "https://en.wikipedia.org/wiki/Rust_(programming_language)"},
        {6, 62, "https://en.wikipedia.org/wiki/Rust_(programming_language"}}},
      // Brackets stay outside the link; equal lengths keep rule order first.
      {"(https://example.org/a) [https://example.org/b] <https://example.org/c>",
       {{1, 22, "https://example.org/a"},
        {25, 46, "https://example.org/b"},
        {49, 70, "https://example.org/c"},
        {1, 22, "https://example.org/a"},
        {25, 46, "https://example.org/b"},
        {49, 70, "https://example.org/c"}}},
      // A query with parentheses: the bare-URL rule covers more than the
      // parenthesised one.
      {"GET https://api.example.com/v1/items?filter=(a|b)&limit=10;",
       {{4, 58, "https://api.example.com/v1/items?filter=(a|b)&limit=10"},
        {4, 49, "https://api.example.com/v1/items?filter=(a|b)"}}},
      {"Open file:///home/user/notes.txt, then file:///tmp/x",
       {{5, 32, "file:///home/user/notes.txt"}, {39, 52, "file:///tmp/x"}}},
      {"Contact bob@mail-server.example.org. or alice@example.co.uk",
       {{8, 35, "mailto:bob@mail-server.example.org"}, {40, 59, "mailto:alice@example.co.uk"}}},
      // Only the address is covered; the target still gets one "mailto:".
      {"mailto:carol@example.net", {{7, 24, "mailto:carol@example.net"}}},
      // Wide characters before the link move it two columns each.
      {"漢字 https://example.com/path", {{5, 29, "https://example.com/path"}}},
      {"日本語のページ：https://例え.jp/パス?x=1 を参照", {{16, 40, "https://例え.jp/パス?x=1"}}},
      {"No links here, just text: 3.14 and a@b", {}},
  };
  return lines;
}

TEST(CellLinksTest, RealTextFixture) {
  const auto rules = builtin_rules();
  ASSERT_EQ(rules.size(), 6u);
  for (const FixtureLine& line : fixture()) {
    EXPECT_EQ(placed(line.text, rules), line.expected) << line.text;
  }
}

TEST(CellLinksTest, LongestMatchTakesTheCellsItCovers) {
  const auto rules = builtin_rules();
  const std::string text = "GET https://api.example.com/v1/items?filter=(a|b)&limit=10;";
  const auto uris = uri_per_cell(text, rules);
  const std::string whole = "https://api.example.com/v1/items?filter=(a|b)&limit=10";
  for (std::size_t col = 0; col < uris.size(); ++col) {
    const bool inside = col >= 4 && col < 4 + whole.size();
    EXPECT_EQ(uris[col], inside ? whole : "") << "column " << col;
  }
}

TEST(CellLinksTest, WideCharacterLeavesItsContinuationCellUnlinked) {
  std::vector<Rule> rules;
  rules.push_back(*Rule::create("漢\\S+", "x:$0"));
  const std::string text = "a 漢字b c";
  const auto uris = uri_per_cell(text, rules);
  // Columns: a, space, 漢, (cont), 字, (cont), b, space, c.
  EXPECT_THAT(uris, testing::ElementsAre("", "", "x:漢字b", "", "x:漢字b", "", "x:漢字b", "", ""));
  EXPECT_THAT(placed(text, rules), testing::ElementsAre(Placed{2, 7, "x:漢字b"}));
}

TEST(CellLinksTest, GraphemesPastTheLastCellAreIgnored) {
  std::vector<Rule> rules;
  rules.push_back(*Rule::create("\\d+", "n:$0"));
  const std::string text = "ab 12 34";
  // Only six cells: "ab 12 " fits, "34" does not.
  auto graphemes = map_graphemes_to_cells(text, 6, [](std::size_t) { return 1; });
  EXPECT_EQ(graphemes.size(), 6u);
  const auto links = links_per_cell(graphemes, Rule::find_links(text, rules));
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].cell_index, 3u);
  EXPECT_EQ(links[1].cell_index, 4u);
  const auto matches = find_cell_links(text, graphemes, rules);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].first_cell, 3u);
  EXPECT_EQ(matches[0].end_cell, 5u);
}

TEST(CellLinksTest, MatchStartingInsideAGraphemeCoversOnlyLaterGraphemes) {
  // "e" + combining acute is one grapheme; a match on the accent alone
  // starts inside it.
  std::vector<Rule> rules;
  rules.push_back(*Rule::create("\\x{301}x", "m"));
  const std::string text = "e\xcc\x81x y";
  const auto graphemes = graphemes_of(text);
  ASSERT_EQ(graphemes.size(), 4u);
  const auto links = links_per_cell(graphemes, Rule::find_links(text, rules));
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].cell_index, 1u);
}

TEST(CellLinksTest, OneSharedRecordPerMatch) {
  const auto rules = builtin_rules();
  const std::string text = "x https://example.com/a y";
  const auto links = links_per_cell(graphemes_of(text), Rule::find_links(text, rules));
  ASSERT_EQ(links.size(), 21u);
  for (const CellLink& link : links) EXPECT_EQ(link.link.get(), links.front().link.get());
}

TEST(CellLinksTest, LongLineOfOutputWithManyLinks) {
  const auto rules = builtin_rules();
  std::string text;
  std::size_t expected = 0;
  while (text.size() < 64 * 1024) {
    text += "log entry " + std::to_string(expected) + " see https://example.com/e/" +
            std::to_string(expected) + ", mail ops@example.com; ";
    expected += 2;
  }
  const auto matches = Rule::find_links(text, rules);
  EXPECT_EQ(matches.size(), expected);
}

TEST(CellLinksTest, VeryLongUrlIsFoundWhole) {
  const auto rules = builtin_rules();
  const std::string url = "https://example.com/" + std::string(64 * 1024, 'a');
  const std::string text = "x " + url + ". y";
  const auto matches = Rule::find_links(text, rules);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].start, 2u);
  EXPECT_EQ(matches[0].link->uri, url);
}

}  // namespace
}  // namespace surface
