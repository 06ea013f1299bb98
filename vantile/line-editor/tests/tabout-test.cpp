/*
 * Checks the exact text that tabulate_output writes for given columns and rows, padding and line
 * ends included. The table helper runs it into a string stream and returns the text, so most
 * layouts can be listed as plain data and compared in one loop. A separate test hands over a
 * stream that has already failed and expects an error with nothing written.
 */
#include "vantile/line-editor/tabout.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vantile {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A failure is recorded with EXPECT_TRUE because the ASSERT macros return without a value and so
// cannot be used in a function that returns a string.
std::string table(const std::vector<Column>& columns, const Rows& rows) {
  std::ostringstream out;
  auto result = tabulate_output(columns, rows, out);
  EXPECT_TRUE(result);
  return out.str();
}

TEST(Tabout, AlignsColumnsToTheirWidestEntry) {
  struct Case {
    const char* label;
    std::vector<Column> columns;
    Rows rows;
    std::string expected;
  };
  // In the "right and center" case the widths are 3 (from "100") and 5 (from "bcdef"). "mid" has
  // two spare columns, one for each side, and "a" has four, two for each side.
  const Case cases[] = {
      {"nothing", {}, {}, "\n"},
      {"rows without columns", {}, {{"a", "bb"}, {"ccc"}}, "\na   bb\nccc\n"},
      {"cell wider than its header",
       {{"STAT", Alignment::Left}, {"COUNT", Alignment::Left}},
       {{"frames_per_second", "3"}},
       "STAT              COUNT\nframes_per_second 3    \n"},
      {"right and center",
       {{"n", Alignment::Right}, {"mid", Alignment::Center}},
       {{"100", "a"}, {"7", "bcdef"}},
       "  n  mid \n100   a  \n  7 bcdef\n"},
      {"center puts the odd space after", {{"ab", Alignment::Center}}, {{"abcde"}}, " ab  \nabcde\n"},
      {"extra cells are left-aligned", {{"h", Alignment::Right}}, {{"x", "yy"}, {"z", "w"}},
       "h\nx yy\nz w \n"},
      {"short and empty rows", {{"a", Alignment::Left}, {"b", Alignment::Left}}, {{}, {"1"}},
       "a b\n\n1\n"},
      {"wide characters count two columns",
       {{"name", Alignment::Left}, {"v", Alignment::Right}},
       {{"\xE4\xB8\xAD\xE6\x96\x87", "1"}, {"ab", "2"}},
       "name v\n\xE4\xB8\xAD\xE6\x96\x87 1\nab   2\n"},
      {"control characters take no column", {{"xyz", Alignment::Left}}, {{"a\tb"}}, "xyz\na\tb \n"},
      {"combining marks take no column", {{"x", Alignment::Left}}, {{"e\xCC\x81" "e"}}, "x \n" "e\xCC\x81" "e\n"},
  };
  // The label is the only thing that tells which case failed, as the loop goes on after a
  // mismatch.
  for (const Case& c : cases) EXPECT_EQ(table(c.columns, c.rows), c.expected) << c.label;
}

TEST(Tabout, StatisticsTableShape) {
  std::vector<Column> columns = {{"STAT", Alignment::Left}, {"current", Alignment::Left},
                                 {"p50", Alignment::Left},  {"p75", Alignment::Left},
                                 {"p95", Alignment::Left}};
  // Here the header is the wider entry for "current" and the cell for the p columns, so both kinds
  // of padding meet in one row.
  Rows rows = {{"render", "1.2ms", "1.0ms", "1.5ms", "3.1ms"}};
  EXPECT_EQ(table(columns, rows),
            "STAT   current p50   p75   p95  \n"
            "render 1.2ms   1.0ms 1.5ms 3.1ms\n");
}

TEST(Tabout, StopsAtTheFirstWriteFailure) {
  std::ostringstream out;
  // The stream is bad before the call, so the very first write fails and the header must not
  // appear either.
  out.setstate(std::ios::badbit);
  std::vector<Column> columns = {{"a", Alignment::Left}};
  auto result = tabulate_output(columns, Rows{{"1"}}, out);
  // This has to be an ASSERT, since reading error() below needs a result that holds one.
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ToolkitErrorKind::Io);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace vantile
