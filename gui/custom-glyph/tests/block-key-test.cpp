// BlockKey::from_char: which code points have a built-in drawing, and which
// drawing each block of code points gets.

#include <gtest/gtest.h>

#include <unordered_set>

#include "gui/custom-glyph/block-key.h"

namespace gui::custom_glyph {
namespace {

// Looks up a code point that must have a drawing. If it has none, the failure is recorded with the
// code point in hexadecimal and an empty key is returned, so the calling test runs on instead of
// reading an empty optional.
BlockKey key(char32_t c) {
  auto k = BlockKey::from_char(c);
  EXPECT_TRUE(k.has_value()) << std::hex << static_cast<unsigned>(c);
  return k.value_or(BlockKey{});
}

TEST(BlockKeyTest, CoversTheBlocksOfCodePointsAndNothingElse) {
  struct Range {
    char32_t first, last;
    std::size_t count;
  };
  // The count is smaller than the span of the range where a block has gaps: only four of the
  // twelve code points from U+1CEA0 to U+1CEAB have a drawing.
  const Range ranges[] = {
      {0x2500, 0x257F, 128},   {0x2580, 0x259F, 32},  {0x2800, 0x28FF, 256},
      {0xE0B0, 0xE0BF, 16},    {0xEE00, 0xEE0B, 12},  {0xF5D0, 0xF60D, 62},
      {0x1CD00, 0x1CDE5, 230}, {0x1CEA0, 0x1CEAB, 4}, {0x1FB00, 0x1FBAF, 176},
      {0x1FBE6, 0x1FBE7, 2},
  };
  std::size_t total = 0;
  for (const Range& r : ranges) {
    std::size_t count = 0;
    // has_value() counts as 0 or 1.
    for (char32_t c = r.first; c <= r.last; ++c) count += BlockKey::from_char(c).has_value();
    EXPECT_EQ(count, r.count) << std::hex << static_cast<unsigned>(r.first);
    total += count;
  }
  // Scans every value up to U+10FFFF, the ranges above included. As both totals are 918, no code
  // point outside the ranges has a key. A new built-in glyph changes both numbers.
  std::size_t everywhere = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) everywhere += BlockKey::from_char(c).has_value();
  EXPECT_EQ(total, 918u);
  EXPECT_EQ(everywhere, 918u);
}

// Repeats part of the full scan at the borders, so that an off-by-one in a range check is reported
// with its code point and not just as a wrong total.
TEST(BlockKeyTest, CodePointsJustOutsideEveryBlockHaveNone) {
  for (char32_t c : {0x24FF, 0x25A0, 0x27FF, 0x2900, 0xE0AF, 0xE0C0, 0xEDFF, 0xEE0C, 0xF5CF, 0xF60E,
                     0x1CCFF, 0x1CDE6, 0x1FAFF, 0x1FBB0, 0x1FBE5, 0x1FBE8}) {
    EXPECT_FALSE(BlockKey::from_char(c).has_value()) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(BlockKeyTest, MosaicsAndBrailleCarryTheirPattern) {
  struct Case {
    char32_t c;
    BlockKey::Value expected;
  };
  // Braille takes the low byte of the code point as its pattern. Sextants count upwards but skip
  // the patterns of a full left column (0x15) and a full right column (0x2A): U+1FB13 is 0x14 and
  // U+1FB14 already 0x16, U+1FB27 is 0x29 and U+1FB28 is 0x2B. The octant cases cover all three
  // places where octants are found.
  const Case cases[] = {
      {0x2800, BlockKey::Braille{0}},
      {0x28FF, BlockKey::Braille{0xFF}},
      {0x2847, BlockKey::Braille{0x47}},
      {0x1FB00, BlockKey::Sextant{0x01}},
      {0x1FB13, BlockKey::Sextant{0x14}},
      {0x1FB14, BlockKey::Sextant{0x16}},
      {0x1FB27, BlockKey::Sextant{0x29}},
      {0x1FB28, BlockKey::Sextant{0x2B}},
      {0x1FB3B, BlockKey::Sextant{0x3E}},
      {0x1CD00, BlockKey::Octant{0x04}},
      {0x1CD01, BlockKey::Octant{0x06}},
      {0x1CDE5, BlockKey::Octant{0xFE}},
      {0x1CEA0, BlockKey::Octant{0x80}},
      {0x1CEA3, BlockKey::Octant{0x40}},
      {0x1CEA8, BlockKey::Octant{0x01}},
      {0x1CEAB, BlockKey::Octant{0x02}},
      {0x1FBE6, BlockKey::Octant{0x14}},
      {0x1FBE7, BlockKey::Octant{0x28}},
      {0xEE06, BlockKey::Spinner{0}},
      {0xEE0B, BlockKey::Spinner{5}},
      {0xEE00, BlockKey::Progress{progress::kLeft}},
      {0xEE04, BlockKey::Progress{progress::kMiddle | progress::kFull}},
      {0xE0B8, BlockKey::Triangles{triangle::kLower | triangle::kLeft, ShadeLevel::Full}},
      {0x1FB9C, BlockKey::Triangles{triangle::kUpper | triangle::kLeft, ShadeLevel::Medium}},
      {0x1FBA9, BlockKey::CellDiagonals{diagonal::kUpperRight | diagonal::kLowerLeft}},
      {0xF5D1, BlockKey::Branches{branch::kVertical}},
      {0xF5D6, BlockKey::Branches{branch::kRightToDown}},
      {0xF5EE, BlockKey::Branches{branch::kCircleFilled}},
      {0xF60D, BlockKey::Branches{branch::kCircleOutline | branch::kLeft | branch::kRight |
                                  branch::kUp | branch::kDown}},
  };
  for (const Case& c : cases) {
    // The text form is printed on failure, so that a wrong variant can be told from a wrong
    // payload.
    EXPECT_EQ(key(c.c), BlockKey{c.expected})
        << std::hex << static_cast<unsigned>(c.c) << " gave " << key(c.c).to_text();
  }
}

TEST(BlockKeyTest, BoxDrawingLinesAreOutlinesOfTheirWeight) {
  // The key is a temporary, so the lists it points to must outlive it. A key of another variant
  // makes std::get throw, which fails the test.
  const auto polys = [](char32_t c) { return std::get<BlockKey::Poly>(key(c).value).polys; };
  const auto light = polys(0x2500);
  ASSERT_EQ(light.size(), 1u);
  EXPECT_EQ(light[0].style, PaintStyle::Outline);
  EXPECT_EQ(light[0].intensity, ShadeLevel::Full);
  // The same path is expected for the light and the heavy line; the two differ in style alone.
  const PathCommand horizontal[] = {PathCommand::move_to(CellCoord::zero(), CellCoord::frac(1, 2)),
                                    PathCommand::line_to(CellCoord::one(), CellCoord::frac(1, 2))};
  EXPECT_TRUE(std::ranges::equal(light[0].path, horizontal));

  const auto heavy = polys(0x2501);
  ASSERT_EQ(heavy.size(), 1u);
  EXPECT_EQ(heavy[0].style, PaintStyle::OutlineHeavy);
  EXPECT_TRUE(std::ranges::equal(heavy[0].path, horizontal));

  // A light corner meeting a heavy arm runs on by a whole underline height.
  const auto mixed = polys(0x250E);
  ASSERT_EQ(mixed.size(), 2u);
  // With a 10-pixel width and an underline of 2, this ends at 5 - 2 = 3, moved back to 2.5, where
  // a plain half would end at 4.5.
  EXPECT_EQ(mixed[1].path[1],
            PathCommand::line_to(CellCoord::frac_offset(1, 2, {WidthAdjust::Kind::Mul, -1}),
                                 CellCoord::frac(1, 2)));
  // Half an underline height for a heavy one.
  EXPECT_EQ(polys(0x2511)[1].path[1],
            PathCommand::line_to(CellCoord::frac_offset(1, 2, {WidthAdjust::Kind::Div, 2}),
                                 CellCoord::frac(1, 2)));
  EXPECT_EQ(polys(0x2504).size(), 3u);
  EXPECT_EQ(polys(0x250B).size(), 4u);
  EXPECT_EQ(polys(0x256C).size(), 4u);
  EXPECT_EQ(polys(0xF5D2).size(), 1u);
  // Five dashes of a move and a line each, all in one record, whereas U+2504 above has three
  // records.
  EXPECT_EQ(polys(0xF5D2)[0].path.size(), 10u);
  EXPECT_EQ(polys(0x1FB98).size(), 8u);
}

TEST(BlockKeyTest, BlockElementsAreRectanglesInEighths) {
  // Copies the shapes into a vector so that each expectation compares the whole list, order
  // included.
  const auto shapes = [](char32_t c) {
    const auto s = std::get<BlockKey::Blocks>(key(c).value).shapes;
    return std::vector<BlockShape>(s.begin(), s.end());
  };
  using K = BlockShape::Kind;
  // The four numbers are bounds in eighths of the cell, so 0 to 8 both ways is the whole cell.
  EXPECT_EQ(shapes(0x2588), std::vector{BlockShape::custom(0, 8, 0, 8, ShadeLevel::Full)});
  EXPECT_EQ(shapes(0x2592), std::vector{BlockShape::custom(0, 8, 0, 8, ShadeLevel::Medium)});
  EXPECT_EQ(shapes(0x2581), std::vector{BlockShape::of(K::LowerBlock, 1)});
  EXPECT_EQ(shapes(0x258F), std::vector{BlockShape::of(K::LeftBlock, 1)});
  // The outer parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(shapes(0x2599),
            (std::vector{BlockShape::of(K::QuadrantUL), BlockShape::of(K::QuadrantLL),
                         BlockShape::of(K::QuadrantLR)}));
  // The strip one eighth wide between the sixth and the seventh eighth.
  EXPECT_EQ(shapes(0x1FB75), std::vector{BlockShape::of(K::VerticalBlock, 6, 7)});
  EXPECT_EQ(shapes(0x1FB86), std::vector{BlockShape::of(K::UpperBlock, 7)});
  EXPECT_EQ(shapes(0x1FB8B), std::vector{BlockShape::of(K::RightBlock, 7)});
  EXPECT_EQ(shapes(0x1FB95).size(), 8u);
  // Two bands, each a quarter of the cell high, with gaps of the same height above them.
  EXPECT_EQ(shapes(0x1FB97), (std::vector{BlockShape::of(K::HorizontalBlock, 2, 4),
                                          BlockShape::of(K::HorizontalBlock, 6, 8)}));
}

TEST(BlockKeyTest, KeysCompareAndHashByWhatTheyDraw) {
  EXPECT_EQ(key(0x2500), key(0x2500));
  // Equal keys must have equal hashes, or a hash table would hold the same drawing twice.
  EXPECT_EQ(key(0x2500).hash(), key(0x2500).hash());
  EXPECT_NE(key(0x2500), key(0x2501));
  // The same strokes under two code points.
  EXPECT_EQ(key(0xE0B9), key(0xE0BF));
  EXPECT_EQ(key(0xE0B9).hash(), key(0xE0BF).hash());
  EXPECT_EQ(key(0xE0BB), key(0xE0BD));
  EXPECT_NE(key(0xE0B9), key(0xE0BB));
  // The same number in another variant is another drawing, so the variant must take part in the
  // comparison.
  EXPECT_NE(BlockKey{BlockKey::Sextant{5}}, BlockKey{BlockKey::Octant{5}});

  // Relies on hash and equality together: 128 entries mean that no two box-drawing characters
  // share a key.
  std::unordered_set<BlockKey> distinct;
  for (char32_t c = 0x2500; c <= 0x257F; ++c) distinct.insert(key(c));
  EXPECT_EQ(distinct.size(), 128u);
}

TEST(BlockKeyTest, TextFormNamesTheVariantAndPayload) {
  EXPECT_EQ(BlockKey{BlockKey::Sextant{5}}.to_text(), "Sextant(5)");
  EXPECT_EQ(key(0x2800).to_text(), "Braille(0)");
  EXPECT_EQ(key(0xEE07).to_text(), "Spinner(1)");
  // A Poly key tells only how many records it has, not their paths, so different keys can have the
  // same text.
  EXPECT_EQ(key(0x2504).to_text(), "Poly(3 records)");
}

}  // namespace
}  // namespace gui::custom_glyph
