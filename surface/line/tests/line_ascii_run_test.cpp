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

cell::CellAttributes linked(bool implicit) {
  cell::CellAttributes attrs = testing::fg(2);
  cell::Hyperlink link;
  link.uri = "https://example.com/";
  link.implicit = implicit;
  attrs.set_hyperlink(std::make_shared<const cell::Hyperlink>(std::move(link)));
  return attrs;
}

cell::CellAttributes pick_attrs(std::mt19937& rng) {
  switch (rng() % 5) {
    case 0: return cell::CellAttributes::blank();
    case 1: return testing::fg(3);
    case 2: return testing::bg(5);
    case 3: return linked(false);
    default: return linked(true);
  }
}

std::string random_ascii(std::mt19937& rng, std::size_t max_len) {
  std::string text(rng() % (max_len + 1), ' ');
  // Spaces are common so that the blank-past-the-end rules get exercised.
  for (char& c : text) c = rng() % 4 == 0 ? ' ' : static_cast<char>(0x21 + rng() % 0x5e);
  return text;
}

// A line in one of the shapes the terminal leaves behind: empty, plain or
// compressed, with wide cells, mixed attributes and link-scan flags.
Line random_line(std::mt19937& rng) {
  Line line(1);
  const std::size_t writes = rng() % 6;
  for (std::size_t i = 0; i < writes; ++i) {
    const std::size_t x = rng() % 30;
    if (rng() % 3 == 0) {
      line.set_cell(x, cell::Cell::new_grapheme("中", pick_attrs(rng)), 2);
    } else {
      line.write_grapheme(x, std::string(1, static_cast<char>('a' + rng() % 26)), 1,
                          pick_attrs(rng), 2);
    }
  }
  if (rng() % 2 == 0) line.compress_for_scrollback();
  if (rng() % 4 == 0) {
    LineBits bits = line.bits();
    bits.set(rng() % 2 == 0 ? LineBits::SCANNED_IMPLICIT_HYPERLINKS
                            : LineBits::HAS_IMPLICIT_HYPERLINKS);
    line.set_bits(bits);
  }
  return line;
}

TEST(LineAsciiRunTest, MatchesWritingEachByteAsAGrapheme) {
  std::mt19937 rng(20240517);
  for (int round = 0; round < 3000; ++round) {
    const Line start = random_line(rng);
    const std::size_t x = rng() % (start.len() + 6);
    const std::string text = random_ascii(rng, 24);
    const cell::CellAttributes attrs = pick_attrs(rng);

    Line bulk = start.clone();
    bulk.write_ascii_run(x, text, attrs, 9);
    Line by_cell = start.clone();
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
  line.write_ascii_run(1, "", testing::fg(1), 5);
  EXPECT_EQ(line, before);
}

TEST(ClusteredLineAsciiRunTest, SplitsRunsAtTheClusterWidthBound) {
  // A run that crosses the 16-bit width of one cluster, starting both with
  // equal and with different attributes.
  for (const cell::CellAttributes& attrs : {cell::CellAttributes::blank(), testing::fg(4)}) {
    ClusteredLine bulk;
    ClusteredLine by_cell;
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
