// Logical lines and search on a local pane: exact cell coordinates across
// wrapped rows, the reported span of a capture group, match ids, case rules,
// limits, the ends of the range, and text whose lower case is shorter.

#include <gtest/gtest.h>

#include "executor/schedule/spawn.h"
#include "mux/local/tests/pane-harness.h"
#include "mux/tests/mux-fixture.h"
#include "test-support/capture-logger.h"

namespace mux::testing {
namespace {

using P = Pattern::Kind;

class PaneSearchTest : public MuxFixture {
 protected:
  errors::Result<std::vector<SearchResult>> search(P kind, std::string text, RowRange range,
                                                   std::optional<std::uint32_t> limit = {}) {
    auto handle = executor::spawn(h_.pane->search(Pattern{kind, std::move(text)}, range, limit));
    loop_->run_until(std::function<bool()>([&] { return handle.is_finished(); }));
    return handle.take();
  }
  std::vector<SearchResult> found(P kind, std::string text, RowRange range = {0, 24},
                                  std::optional<std::uint32_t> limit = {}) {
    auto results = search(kind, std::move(text), range, limit);
    EXPECT_TRUE(results.has_value()) << (results ? "" : results.error().to_string());
    return results.value_or(std::vector<SearchResult>{});
  }

  PaneHarness h_{TerminalSize{24, 80, 0, 0, 96}};
};

// 300 characters: rows 0 to 2 of 80 cells and row 3 of 60.
std::string wrapped_line() {
  std::string line(300, '.');
  line.replace(157, 8, "id:12345");  // "id:" ends row 1, the digits start row 2
  line.replace(294, 6, "id:987");    // ends with the line
  return line;
}

TEST_F(PaneSearchTest, ACaptureGroupOnAWrappedLineGivesExactCells) {
  h_.feed(wrapped_line() + "\r\n");
  // Only row 2 is asked for; the logical line starts at row 0.
  const auto results = found(P::Regex, "id:(\\d+)", {2, 3});
  EXPECT_EQ(results, (std::vector<SearchResult>{{2, 0, 2, 5, 0}, {3, 57, 3, 60, 1}}));
  // Without a group the whole match, starting on the row before.
  EXPECT_EQ(found(P::Regex, "id:\\d+", {2, 3}),
            (std::vector<SearchResult>{{1, 77, 2, 5, 0}, {3, 54, 3, 60, 1}}));
}

TEST_F(PaneSearchTest, LogicalLinesJoinWrappedRowsUpTo1024Cells) {
  h_.feed(wrapped_line() + "\r\n" + "short\r\n" + std::string(1100, 'z') + "\r\n");
  std::vector<RowRange> seen;
  std::vector<std::size_t> rows;
  h_.pane->for_each_logical_line_in_range_mut({1, 20}, [&](RowRange range, auto lines) {
    seen.push_back(range);
    rows.push_back(lines.size());
    return true;
  });
  // 1100 cells: twelve rows (960 cells) fit, the thirteenth would pass 1024.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].start, 0);
  EXPECT_EQ(seen[0].end, 4);
  EXPECT_EQ(seen[1].start, 4);
  EXPECT_EQ(seen[2].start, 5);
  EXPECT_EQ(rows[2], 12u);
  EXPECT_EQ(seen[3].start, 17);
  EXPECT_EQ(rows[3], 2u);

  std::size_t visits = 0;
  h_.pane->for_each_logical_line_in_range_mut({0, 20}, [&](RowRange, auto) { return ++visits < 2; });
  EXPECT_EQ(visits, 2u);
}

TEST_F(PaneSearchTest, EqualTextsShareAnIdAndCaseRulesChooseTheMatches) {
  h_.feed("Foo foo FOO bar foo\r\n");
  struct Case {
    P kind;
    std::string text;
    std::vector<std::size_t> columns;
    std::vector<std::size_t> ids;
  };
  const Case cases[] = {
      {P::CaseSensitiveString, "foo", {4, 16}, {0, 0}},
      {P::CaseInSensitiveString, "FOO", {0, 4, 8, 16}, {0, 0, 0, 0}},
      {P::CaseSmartString, "foo", {0, 4, 8, 16}, {0, 0, 0, 0}},
      {P::CaseSmartString, "Foo", {0}, {0}},
      {P::Regex, "[Ff]o[oO]|bar", {0, 4, 12, 16}, {0, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> columns;
    std::vector<std::size_t> ids;
    for (const SearchResult& r : found(c.kind, c.text)) {
      columns.push_back(r.start_x);
      ids.push_back(r.match_id);
    }
    EXPECT_EQ(columns, c.columns) << c.text;
    EXPECT_EQ(ids, c.ids) << c.text;
  }
}

TEST_F(PaneSearchTest, TheLimitIsCheckedBeforeEachLogicalLine) {
  h_.feed("ab ab ab\r\nab\r\n");
  EXPECT_EQ(found(P::CaseSensitiveString, "ab", {0, 24}, 2).size(), 3u);
  EXPECT_EQ(found(P::CaseSensitiveString, "ab", {0, 24}, 4).size(), 4u);
}

TEST_F(PaneSearchTest, TheScanStaysWithinTheRangeButAlwaysTakesItsFirstLine) {
  h_.feed("x0\r\nx1\r\nx2\r\nx3\r\n");
  const auto rows_of = [&](RowRange range) {
    std::vector<StableRowIndex> rows;
    for (const SearchResult& r : found(P::CaseSensitiveString, "x", range)) rows.push_back(r.start_y);
    return rows;
  };
  EXPECT_EQ(rows_of({1, 3}), (std::vector<StableRowIndex>{1, 2}));
  // An empty range still searches the line that starts at its end.
  EXPECT_EQ(rows_of({2, 2}), (std::vector<StableRowIndex>{2}));
  // A range before the oldest line covers the first lines, as many as it is
  // long; the search finds none of them, all lying past the range's end.
  const auto [first, lines] = h_.pane->get_lines({-10, -8});
  EXPECT_EQ(first, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::string(lines[1].as_str().view()), "x1");
  EXPECT_TRUE(rows_of({-10, -8}).empty());
  // One whose start is kept but whose end lies past the last line ends at
  // the last line and starts as many lines before it.
  const auto [tail_first, tail] = h_.pane->get_lines({20, 30});
  EXPECT_EQ(tail_first, 13);
  EXPECT_EQ(tail.size(), 11u);
}

TEST_F(PaneSearchTest, CellsAreFoundByTheirTextWhateverItsWidthOrCase) {
  // U+212A KELVIN SIGN lower-cases to a one-byte "k"; wide characters take
  // two columns.
  h_.feed("x\u212A yk \u65e5\u672cab\r\n");
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const SearchResult& r : found(P::CaseInSensitiveString, "k")) spans.emplace_back(r.start_x, r.end_x);
  EXPECT_EQ(spans, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {4, 5}}));
  const auto wide = found(P::CaseSensitiveString, "ab");
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0].start_x, 10u);
  EXPECT_EQ(wide[0].end_x, 12u);
}

TEST_F(PaneSearchTest, EmptyMatchesNeedACellAndBadExpressionsFail) {
  h_.feed("one\r\n\r\ntwo\r\n");
  const auto results = found(P::Regex, "^", {0, 5});
  std::vector<StableRowIndex> rows;
  for (const SearchResult& r : results) rows.push_back(r.start_y);
  EXPECT_EQ(rows, (std::vector<StableRowIndex>{0, 2}));

  auto failed = search(P::Regex, "(unclosed", {0, 5});
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().to_string().find("missing closing parenthesis"), std::string::npos)
      << failed.error().to_string();
}

TEST_F(PaneSearchTest, AnEngineFailureEndsOnlyThatLine) {
  auto& log = test_support::CaptureLogger::instance();
  log.clear();
  // Catastrophic backtracking on the first line exceeds the match limit.
  h_.feed(std::string(40, 'a') + "c zz\r\nzz\r\n");
  const auto results = found(P::Regex, "(a+)+b|zz", {0, 3});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].start_y, 1);
  const auto records = log.records_for("mux::localpane");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message.rfind("line 0 search error: ", 0), 0u) << records[0].message;
  EXPECT_EQ(records[1].message, "stopping collecting matches on line 0");
}

}  // namespace
}  // namespace mux::testing
