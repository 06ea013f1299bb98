/*
 * Checks how a line keeps its content and what else it carries: clusters, wide marks, wrap flag,
 * semantic zones, seqno, flags and app data. Most tests build a line, change it through Line and
 * then look at the clustered form with std::get, which throws if the line holds plain cells at
 * that point. A line made with Line(1) and written in order is already clustered, while one made
 * from text has to be compressed first. Changes take a seqno, and several tests check which of
 * them raise it.
 */
#include <gtest/gtest.h>

#include "surface/line/line.h"
#include "surface/line/tests/line-test-support.h"

namespace surface {
namespace {

using testing::Seen;
using testing::seen;

// Lengths and cluster widths count columns, not characters: three characters make 4. The text
// holds no filler for the second half of the wide character; to_cells() puts a blank there with
// the attributes of the wide cell, so that cell index and column agree.
TEST(ClusteredLineTest, HoldsWideCellWithOneClusterAndExpandsWithContinuation) {
  Line line = testing::clustered_line("a中b");
  ASSERT_TRUE(line.is_compressed());
  const auto& c = std::get<ClusteredLine>(line.storage());
  EXPECT_EQ(c.text(), "a中b");
  EXPECT_EQ(c.len(), 4u);
  ASSERT_NE(c.is_double_wide(), nullptr);
  EXPECT_TRUE(c.is_double_wide()->contains(1));
  EXPECT_FALSE(c.is_double_wide()->contains(0));
  ASSERT_EQ(c.clusters().size(), 1u);
  EXPECT_EQ(c.clusters()[0].cell_width, 4);

  const std::vector<cell::Cell> cells = c.to_cells();
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].str(), "a");
  EXPECT_EQ(cells[1].str(), "中");
  EXPECT_EQ(cells[1].width(), 2u);
  EXPECT_EQ(cells[2].str(), " ");
  EXPECT_EQ(cells[2].attrs(), cells[1].attrs());
  EXPECT_EQ(cells[3].str(), "b");
}

// Without a wide cell the set is null and not empty, so callers have to test the pointer before
// they use it.
TEST(ClusteredLineTest, NarrowLineHasNoWideSet) {
  Line line = testing::clustered_line("abc");
  EXPECT_EQ(std::get<ClusteredLine>(line.storage()).is_double_wide(), nullptr);
  EXPECT_EQ(std::get<ClusteredLine>(line.storage()).last_cell_width(), 1);
}

// The wrap mark is an attribute, and a cluster has one set of attributes, so the last cell must
// get a cluster of its own. It is two columns wide, so the 4 columns split as 2 + 2; taking off
// one column would cut the character in half.
TEST(ClusteredLineTest, MarkingWideLastCellWrappedSplitsOffTwoColumns) {
  Line line = testing::clustered_line("ab中");
  line.set_last_cell_was_wrapped(true, 2);
  const auto& c = std::get<ClusteredLine>(line.storage());
  ASSERT_EQ(c.clusters().size(), 2u);
  EXPECT_EQ(c.clusters()[0].cell_width, 2);
  EXPECT_EQ(c.clusters()[1].cell_width, 2);
  EXPECT_TRUE(c.clusters()[1].attrs.wrapped());
  EXPECT_TRUE(line.last_cell_was_wrapped());
  EXPECT_EQ(line.seqno(), 2u);

  // visible_cells() gives one entry per character, so four columns yield three flags.
  std::vector<bool> wrapped;
  for (const CellRef& cell : line.visible_cells()) wrapped.push_back(cell.attrs().wrapped());
  EXPECT_EQ(wrapped, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(seen(line).back(), (Seen{2, "中", 2}));
}

TEST(ClusteredLineTest, MarkingWrappedAfterTrimFindsTheLastWidth) {
  Line line = testing::clustered_line("ab中  ");
  line.trim_trailing_blanks(2);
  // After a trim the width of the new last cell is not known and reads 0. Marking the wrap has to
  // find it again from the line, or it would not know how many columns to split off.
  EXPECT_EQ(std::get<ClusteredLine>(line.storage()).last_cell_width(), 0);
  line.set_last_cell_was_wrapped(true, 3);
  EXPECT_EQ(std::get<ClusteredLine>(line.storage()).last_cell_width(), 2);
  EXPECT_TRUE(line.last_cell_was_wrapped());
  EXPECT_EQ(line.as_str(), "ab中");
}

TEST(ClusteredLineTest, TrimKeepsSpacesWithColouredBackground) {
  Line line(1);
  line.write_grapheme(0, "a", 1, {}, 1);
  line.write_grapheme(1, " ", 1, testing::bg(4), 1);
  line.write_grapheme(2, " ", 1, testing::bg(4), 1);
  // Trims a copy, so the line itself stays as written. A space with a background colour can be
  // seen, so nothing is dropped and the call returns false.
  ClusteredLine copy = std::get<ClusteredLine>(line.storage());
  EXPECT_FALSE(copy.trim_trailing_blanks());
  EXPECT_EQ(copy.len(), 3u);
}

// The two default spaces differ in attributes from "a" and so sit in a second cluster. Trimming
// must remove that cluster whole, not leave it behind with width 0.
TEST(ClusteredLineTest, TrimDropsDefaultSpacesAndEmptiedClusters) {
  Line line(1);
  line.write_grapheme(0, "a", 1, testing::fg(1), 1);
  line.write_grapheme(1, " ", 1, {}, 1);
  line.write_grapheme(2, " ", 1, {}, 1);
  line.trim_trailing_blanks(5);
  const auto& c = std::get<ClusteredLine>(line.storage());
  EXPECT_EQ(c.text(), "a");
  EXPECT_EQ(c.len(), 1u);
  EXPECT_EQ(c.clusters().size(), 1u);
  EXPECT_EQ(line.seqno(), 5u);
}

// cell_width has 16 bits, so one run of equal attributes still needs a second cluster once it
// passes 65535 columns: 70000 leaves 4465 for it.
TEST(ClusteredLineTest, LongRunsSplitAtTheClusterLimit) {
  Line line = testing::plain_line(std::string(70000, 'x'));
  line.compress_for_scrollback();
  const auto& c = std::get<ClusteredLine>(line.storage());
  ASSERT_EQ(c.clusters().size(), 2u);
  EXPECT_EQ(c.clusters()[0].cell_width, 65535);
  EXPECT_EQ(c.clusters()[1].cell_width, 70000 - 65535);
  EXPECT_EQ(c.len(), 70000u);
}

// Columns 4 and 5 are never written and belong to no zone. Both ends of a range are inclusive, so
// {2, 3} covers two cells.
TEST(SemanticZonesTest, BlankTailIsLeftOut) {
  Line line = Line::with_width(6, 1);
  const cell::SemanticType types[] = {cell::SemanticType::Prompt, cell::SemanticType::Prompt,
                                      cell::SemanticType::Input, cell::SemanticType::Input};
  for (std::size_t i = 0; i < 4; ++i) {
    cell::CellAttributes attrs;
    attrs.set_semantic_type(types[i]);
    line.set_cell(i, testing::cell_of("x", attrs), 2);
  }
  const auto zones = line.semantic_zones();
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[0], (ZoneRange{cell::SemanticType::Prompt, {0, 1}}));
  EXPECT_EQ(zones[1], (ZoneRange{cell::SemanticType::Input, {2, 3}}));
}

// When every cell is blank, the whole line counts instead of being cut off as a tail, whereas a
// line without cells has no range to give.
TEST(SemanticZonesTest, AllBlankLineIsOneOutputZoneAndEmptyLineHasNone) {
  Line blanks = Line::with_width(3, 1);
  ASSERT_EQ(blanks.semantic_zones().size(), 1u);
  EXPECT_EQ(blanks.semantic_zones()[0], (ZoneRange{cell::SemanticType::Output, {0, 2}}));
  Line empty(1);
  EXPECT_TRUE(empty.semantic_zones().empty());
}

TEST(SemanticZonesTest, CacheIsClearedByCellChanges) {
  Line line = testing::plain_line("ab");
  EXPECT_EQ(line.semantic_zones().size(), 1u);
  cell::CellAttributes prompt;
  prompt.set_semantic_type(cell::SemanticType::Prompt);
  line.set_cell(0, testing::cell_of("p", prompt), 2);
  // zones() only reads the cache and semantic_zones() fills it. Were the old zones kept after a
  // cell change, the next call would still report one zone instead of Prompt followed by Output.
  EXPECT_TRUE(line.zones().empty());
  EXPECT_EQ(line.semantic_zones().size(), 2u);
}

// Equality compares the form of storage as well as the content, so tests that only care about what
// is shown compare seen() instead.
TEST(LineIdentityTest, ClonesCompareEqualUntilOneIsCompressed) {
  Line a = testing::plain_line("hello");
  Line b = a.clone();
  EXPECT_EQ(a, b);
  b.compress_for_scrollback();
  EXPECT_NE(a, b);
  EXPECT_EQ(testing::seen(a), testing::seen(b));
}

TEST(LineIdentityTest, SeqnoAndBitsTakePartInEquality) {
  Line a = testing::plain_line("x", 1);
  Line b = testing::plain_line("x", 2);
  EXPECT_NE(a, b);
  b = testing::plain_line("x", 1);
  b.set_bits(LineBits(LineBits::RTL));
  EXPECT_NE(a, b);
}

// A change keeps the larger of the two numbers: 10 against 4 stays 10, 10 against 12 becomes 12.
TEST(LineIdentityTest, SeqnoNeverGoesDown) {
  Line line = testing::plain_line("abc", 10);
  line.set_cell(0, testing::cell_of("z"), 4);
  EXPECT_EQ(line.seqno(), 10u);
  line.set_cell(0, testing::cell_of("y"), 12);
  EXPECT_EQ(line.seqno(), 12u);
}

TEST(LineAppDataTest, WeakReferenceDiesWithTheRendererData) {
  Line line(1);
  auto data = std::make_shared<int>(7);
  line.set_appdata(data);
  ASSERT_NE(line.get_appdata(), nullptr);
  EXPECT_EQ(*std::static_pointer_cast<int>(line.get_appdata()), 7);

  Line copy = line.clone();
  EXPECT_EQ(copy.get_appdata(), line.get_appdata());

  // data is the last owner here, since the pointers returned above lived only within their
  // statements. The clone shares the reference but does not keep the object alive either.
  data.reset();
  EXPECT_EQ(line.get_appdata(), nullptr);
  EXPECT_EQ(copy.get_appdata(), nullptr);
}

TEST(LineAppDataTest, ClearDropsTheReference) {
  Line line(1);
  auto data = std::make_shared<int>(1);
  line.set_appdata(data);
  // data still owns the object, so the null below comes from the clearing and not from an expired
  // reference.
  line.clear_appdata();
  EXPECT_EQ(line.get_appdata(), nullptr);
}

TEST(LineBitsTest, ClearingKeepsOnlyKnownFlags) {
  // 0x20C is 0x200 + 0x008 + 0x004. Clearing 0x004 also drops 0x200, which has no name, and leaves
  // 0x008.
  LineBits bits(0x20C);
  bits.clear(LineBits::SCANNED_IMPLICIT_HYPERLINKS);
  EXPECT_EQ(bits.value, 0x008);
}

// Bits without a name are shown in hex after the named ones, so 0x202 gives a name and 0x200; a
// value with no named bit is hex alone.
TEST(LineBitsTest, TextForm) {
  struct Case {
    std::uint16_t bits;
    const char* text;
  };
  const Case cases[] = {
      {0x0, "LineBits(0x0)"},
      {0x6, "LineBits(HAS_HYPERLINK | SCANNED_IMPLICIT_HYPERLINKS)"},
      {0x71, "LineBits(DOUBLE_WIDTH | DOUBLE_HEIGHT_TOP | DOUBLE_HEIGHT_BOTTOM | BIDI_ENABLED)"},
      {0x180, "LineBits(RTL | AUTO_DETECT_DIRECTION)"},
      {0x202, "LineBits(HAS_HYPERLINK | 0x200)"},
      {0x8000, "LineBits(0x8000)"},
  };
  for (const Case& c : cases) EXPECT_EQ(LineBits(c.bits).to_string(), c.text) << c.bits;
}

TEST(LineStorageTest, CompressingKeepsSeqnoZonesAndFlags) {
  Line line = testing::plain_line("a中b", 9);
  line.set_bits(LineBits(LineBits::BIDI_ENABLED));
  // Fills the zone cache before compressing, so that the later zones() call shows whether the
  // cache survived.
  const auto zones = line.semantic_zones();
  line.compress_for_scrollback();
  EXPECT_EQ(line.seqno(), 9u);
  EXPECT_EQ(line.bits(), LineBits(LineBits::BIDI_ENABLED));
  EXPECT_EQ(line.zones(), zones);
  line.compress_for_scrollback();
  EXPECT_TRUE(line.is_compressed());
}

// cells_mut() takes no seqno, so changes made through the span leave it at 3; a caller who needs
// the change noticed has to raise it separately. The four cells include the continuation, which
// as_str() leaves out.
TEST(LineStorageTest, CellsMutExpandsWithoutTouchingSeqno) {
  Line line = testing::clustered_line("a中b", 3);
  std::span<cell::Cell> cells = line.cells_mut();
  EXPECT_FALSE(line.is_compressed());
  ASSERT_EQ(cells.size(), 4u);
  cells[0] = testing::cell_of("z");
  EXPECT_EQ(line.seqno(), 3u);
  EXPECT_EQ(line.as_str(), "z中b");
}

}  // namespace
}  // namespace surface
