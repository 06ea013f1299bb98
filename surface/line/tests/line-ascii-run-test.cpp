// The bulk ASCII write against the cell-by-cell one it stands for.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "surface/line/clustered-line.h"
#include "surface/line/line.h"
#include "surface/line/tests/line-test-support.h"

namespace surface {
namespace {

std::string random_ascii(std::mt19937& rng, std::size_t max_len) {
  std::string text(rng() % (max_len + 1), ' ');
  // Spaces are common so that the blank-past-the-end rules get exercised.
  for (char& c : text) c = rng() % 4 == 0 ? ' ' : static_cast<char>(0x21 + rng() % 0x5e);
  return text;
}

Line random_line(std::mt19937& rng) {
  return testing::random_line(rng, 30, [&](Line& line, std::size_t x) {
    line.write_grapheme(x, std::string(1, static_cast<char>('a' + rng() % 26)), 1,
                        testing::random_attrs(rng), 2);
  });
}

// The same ASCII text written on copies of a line in one run, cell by cell
// as graphemes, and byte by byte.
struct ThreeWrites {
  Line bulk;
  Line by_cell;
  Line by_char;
};

ThreeWrites write_three_ways(const Line& start, std::size_t x, const std::string& text,
                             const cell::CellAttributes& attrs) {
  ThreeWrites lines{start.clone(), start.clone(), start.clone()};
  lines.bulk.write_ascii_run(x, text, attrs, 9);
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines.by_cell.write_grapheme(x + i, std::string_view(text).substr(i, 1), 1, attrs, 9);
    lines.by_char.write_ascii_char(x + i, text[i], attrs, 9);
  }
  return lines;
}

TEST(LineAsciiRunTest, MatchesWritingEachByteAsAGrapheme) {
  std::mt19937 rng(20240517);
  for (int round = 0; round < 3000; ++round) {
    const Line start = random_line(rng);
    const std::size_t x = rng() % (start.len() + 6);
    const std::string text = random_ascii(rng, 24);
    const cell::CellAttributes attrs = testing::random_attrs(rng);

    const auto [bulk, by_cell, by_char] = write_three_ways(start, x, text, attrs);
    ASSERT_EQ(bulk, by_cell) << "round " << round << " x=" << x << " text=\"" << text << "\"\n"
                             << start.debug_string();
    ASSERT_EQ(by_char, by_cell) << "round " << round << " x=" << x << " text=\"" << text
                                << "\"\n"
                                << start.debug_string();
  }
}

// Attributes with everything a record can hold: true colours, links and
// image placements (with and without a placement id, which decides whether
// a write carries them over).
cell::CellAttributes rich_attrs(std::mt19937& rng) {
  cell::CellAttributes attrs = testing::random_attrs(rng);
  if (rng() % 3 == 0) {
    attrs.set_background(cell::ColorAttribute::true_color_with_palette_fallback(
        {static_cast<float>(rng() % 3) / 2.0f, 0.5f, 0.25f, 1}, static_cast<std::uint8_t>(rng() % 4)));
  }
  if (rng() % 4 == 0) {
    static const auto data = std::make_shared<cell::ImageData>(cell::ImageDataType::placeholder());
    attrs.attach_image(std::make_unique<cell::ImageCell>(cell::ImageCell{
        cell::TextureCoordinate(0, 0), cell::TextureCoordinate(1, 1), data,
        static_cast<std::int32_t>(rng() % 2), 0, 0, 0, 0, 7,
        rng() % 2 == 0 ? std::optional<std::uint32_t>(1 + rng() % 2) : std::nullopt}));
  }
  if (rng() % 5 == 0) attrs.set_wrapped(true);
  return attrs;
}

// Texts a plain line's cells hold: ASCII, wide, and texts too long to be
// stored inline.
std::string random_cell_text(std::mt19937& rng, std::size_t& width) {
  switch (rng() % 5) {
    case 0: width = 2; return "\xe4\xb8\xad";
    case 1: width = 2; return "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb";  // out of line
    case 2: width = 1; return "e\xcc\x81\xcc\x81\xcc\x81";                        // out of line
    default: width = 1; return std::string(1, static_cast<char>('a' + rng() % 26));
  }
}

TEST(LineAsciiRunTest, PlainLinesWithRecordsMatchWritingEachByte) {
  // The bulk write takes plain stores for cells that own nothing; cells with
  // records, images to carry over or out-of-line texts take the general
  // step, and the pen may hold a record itself.
  std::mt19937 rng(7319);
  for (int round = 0; round < 3000; ++round) {
    Line start(1);
    const std::size_t len = 1 + rng() % 20;
    for (std::size_t x = 0; x < len; ++x) {
      std::size_t width = 1;
      const std::string text = rng() % 2 == 0 ? " " : random_cell_text(rng, width);
      start.write_grapheme(x, text, width, rich_attrs(rng), 2);
    }
    if (rng() % 6 == 0) {
      start.compress_for_scrollback();
    } else {
      start.cells_mut();  // the plain form, where the plain stores apply
    }
    const std::size_t x = rng() % (start.len() + 3);
    const std::string text = random_ascii(rng, 12);
    const cell::CellAttributes attrs = rich_attrs(rng);

    const auto [bulk, by_cell, by_char] = write_three_ways(start, x, text, attrs);
    ASSERT_EQ(bulk, by_cell) << "round " << round << " x=" << x << " text=\"" << text << "\"\n"
                             << start.debug_string();
    ASSERT_EQ(bulk.debug_string(), by_cell.debug_string()) << "round " << round;
    ASSERT_EQ(by_char.debug_string(), by_cell.debug_string()) << "round " << round;
  }
}

TEST(LineWrapMarkTest, MarksTheLastCellAndTheLastVisibleOne) {
  // Lines of one-column cells skip the walk over the widths; the mark must
  // land where the walk puts it for every mix of widths, a cell of a
  // recorded width above two included.
  std::mt19937 rng(4411);
  for (int round = 0; round < 2000; ++round) {
    Line line(1);
    const std::size_t len = 1 + rng() % 12;
    for (std::size_t x = 0; x < len; ++x) {
      if (rng() % 3 != 0) {
        line.write_grapheme(x, std::string(1, static_cast<char>('a' + rng() % 26)), 1,
                            testing::random_attrs(rng), 2);
      } else if (rng() % 4 != 0) {
        line.write_grapheme(x, "\xe4\xb8\xad", 2, testing::random_attrs(rng), 2);
      } else {
        line.set_cell(x, cell::Cell::new_grapheme_with_width("abc", rng() % 5, cell::CellAttributes()),
                      2);
      }
    }
    line.cells_mut();  // the plain form, which the mark walks
    const bool wrapped = rng() % 4 != 0;
    Line expected = line.clone();
    std::vector<cell::Cell> cells(expected.cells_mut().begin(), expected.cells_mut().end());
    // The walk of visible_cells: each cell steps over the columns it covers.
    std::size_t last_visible = 0;
    for (const CellRef& c : expected.visible_cells()) last_visible = c.cell_index();
    Line marked = line.clone();
    marked.set_last_cell_was_wrapped(wrapped, 5);
    std::span<cell::Cell> got = marked.cells_mut();
    ASSERT_EQ(got.size(), cells.size());
    cells.back().attrs_mut().set_wrapped(wrapped);
    if (last_visible + cells[last_visible].width() >= cells.size()) {
      cells[last_visible].attrs_mut().set_wrapped(wrapped);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ASSERT_EQ(got[i], cells[i]) << "round " << round << " column " << i;
    }
    EXPECT_EQ(marked.last_cell_was_wrapped(), wrapped) << "round " << round;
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
    ClusteredLine by_char = bulk;
    const std::string run(70000, 'y');
    bulk.push_ascii_run(run, attrs);
    for (char c : run) by_cell.push_grapheme(std::string_view(&c, 1), 1, attrs);
    for (char c : run) by_char.push_ascii_char(c, attrs);
    EXPECT_EQ(bulk, by_cell);
    EXPECT_EQ(by_char, by_cell);
    EXPECT_EQ(bulk.len(), 65530u + 70000u);
  }
}

TEST(ClusteredLineAsciiRunTest, OneByteAtATimeMatchesGraphemes) {
  // A new pen for most bytes, as coloured output sends them, true colours
  // and links included; the text outgrows its first room.
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    ClusteredLine by_char = ClusteredLine::with_text_capacity(rng() % 4);
    ClusteredLine by_cell = by_char;
    if (rng() % 3 == 0) {
      by_char.push_grapheme("中", 2, testing::fg(1));
      by_cell.push_grapheme("中", 2, testing::fg(1));
    }
    cell::CellAttributes attrs;
    const std::size_t bytes = rng() % 120;
    for (std::size_t i = 0; i < bytes; ++i) {
      if (rng() % 4 != 0) attrs = rich_attrs(rng);
      const char c = static_cast<char>(0x20 + rng() % 0x5f);
      by_char.push_ascii_char(c, attrs);
      by_cell.push_grapheme(std::string_view(&c, 1), 1, attrs);
    }
    ASSERT_EQ(by_char, by_cell) << "round " << round;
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
