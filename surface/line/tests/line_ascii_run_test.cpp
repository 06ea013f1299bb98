// The bulk ASCII write against the cell-by-cell one it stands for.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "surface/line/clustered-line.h"
#include "surface/line/line.h"
#include "surface/line/tests/line_test_support.h"

namespace surface {
namespace {

std::string random_ascii(std::mt19937& rng, std::size_t max_len) {
  std::string text(rng() % (max_len + 1), ' ');
  // Spaces are common so that the blank-past-the-end rules get exercised.
  for (char& c : text) c = rng() % 4 == 0 ? ' ' : static_cast<char>(0x21 + rng() % 0x5e);
  return text;
}

// Writes single letters at seqno 2, below the 9 of the writes under test.
Line random_line(std::mt19937& rng) {
  return testing::random_line(rng, 30, [&](Line& line, std::size_t x) {
    line.write_grapheme(x, std::string(1, static_cast<char>('a' + rng() % 26)), 1,
                        testing::random_attrs(rng), 2);
  });
}

TEST(LineAsciiRunTest, MatchesWritingEachByteAsAGrapheme) {
  std::mt19937 rng(20240517);
  for (int round = 0; round < 3000; ++round) {
    const Line start = random_line(rng);
    // Goes up to five columns past the end, so that some runs leave a gap to fill.
    const std::size_t x = rng() % (start.len() + 6);
    const std::string text = random_ascii(rng, 24);
    const cell::CellAttributes attrs = testing::random_attrs(rng);

    Line bulk = start.clone();
    bulk.write_ascii_run(x, text, attrs, 9);
    Line by_cell = start.clone();
    // One byte is one column here, so the byte index also serves as the column offset.
    for (std::size_t i = 0; i < text.size(); ++i) {
      by_cell.write_grapheme(x + i, std::string_view(text).substr(i, 1), 1, attrs, 9);
    }
    ASSERT_EQ(bulk, by_cell) << "round " << round << " x=" << x << " text=\"" << text << "\"\n"
                             << start.debug_string();
  }
}

TEST(LineAsciiRunTest, EmptyRunChangesNothing) {
  Line line = testing::clustered_line("abc", 1);
  const Line before = line.clone();
  // Equality includes the seqno, so the 5 passed here must not reach the line.
  line.write_ascii_run(1, "", testing::fg(1), 5);
  EXPECT_EQ(line, before);
}

TEST(ClusteredLineAsciiRunTest, SplitsRunsAtTheClusterWidthBound) {
  // A run that crosses the 16-bit width of one cluster, starting both with
  // equal and with different attributes.
  for (const cell::CellAttributes& attrs : {cell::CellAttributes::blank(), testing::fg(4)}) {
    ClusteredLine bulk;
    ClusteredLine by_cell;
    // Leaves room for five more columns in the first cluster. With equal attributes 5 of the 70000
    // join it, and the remaining 69995 split into 65535 and 4460; with different ones the run
    // splits into 65535 and 4465.
    for (int i = 0; i < 65530; ++i) {
      bulk.push_grapheme("x", 1, cell::CellAttributes::blank());
      by_cell.push_grapheme("x", 1, cell::CellAttributes::blank());
    }
    const std::string run(70000, 'y');
    bulk.push_ascii_run(run, attrs);
    for (char c : run) by_cell.push_grapheme(std::string_view(&c, 1), 1, attrs);
    EXPECT_EQ(bulk, by_cell);
    EXPECT_EQ(bulk.len(), 65530u + 70000u);
  }
}

// The bulk push has to replace the last cell width of 2 left by the wide character; a stale 2
// would make a later wrap mark split off "ab" instead of "b".
TEST(ClusteredLineAsciiRunTest, RecordsOneColumnAfterAWideCell) {
  ClusteredLine bulk;
  ClusteredLine by_cell;
  bulk.push_grapheme("中", 2, testing::fg(1));
  by_cell.push_grapheme("中", 2, testing::fg(1));
  bulk.push_ascii_run("ab", testing::fg(1));
  by_cell.push_grapheme("a", 1, testing::fg(1));
  by_cell.push_grapheme("b", 1, testing::fg(1));
  EXPECT_EQ(bulk, by_cell);
  EXPECT_EQ(bulk.last_cell_width(), 1u);
  EXPECT_EQ(bulk.clusters().size(), 1u);
}

}  // namespace
}  // namespace surface
