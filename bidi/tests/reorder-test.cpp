/*
 * Resolves whole paragraphs and checks what the context then reports for single lines of them:
 * levels, visual order and directional runs. The context keeps the resolved paragraph, so
 * resolve_paragraph has to run before any line is asked for, and a second call replaces the first
 * paragraph. Line ranges exclude their end and count from the start of the paragraph, as do the
 * indices that come back. Removed characters keep a place among the levels, as -1, but have none
 * in the visual order or in a run.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bidi/context.h"
#include "bidi/tests/test-text.h"

namespace bidi {
namespace {

using namespace bidi::test;
using H = ParagraphDirectionHint;
using D = Direction;

// Plain integers let the cases below list levels as numbers, with -1 for a removed character.
std::vector<int> ints(const std::vector<Level>& levels) {
  std::vector<int> out;
  for (Level l : levels) out.push_back(l.value);
  return out;
}

// `levels` has one entry per character of the line in logical order, while `visual_order` lists
// paragraph indices from left to right and is shorter when characters are removed.
struct LineCase {
  const char* name;
  std::u32string text;
  H hint;
  IndexRange line;
  std::vector<int> levels;
  std::vector<std::size_t> visual_order;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class BidiReorderLine : public testing::TestWithParam<LineCase> {};

// The levels are asked for in two ways, with the order and on their own, and both must agree.
TEST_P(BidiReorderLine, LevelsAndVisualOrder) {
  const auto& c = GetParam();
  BidiContext context;
  context.resolve_paragraph(c.text, c.hint);
  const auto line = context.reorder_line(c.line);
  EXPECT_EQ(ints(line.levels), c.levels);
  EXPECT_EQ(ints(context.line_levels(c.line)), c.levels);
  EXPECT_EQ(line.visual_order, c.visual_order);
}

// Visual order comes from reversing stretches from the highest level down to the lowest odd one.
// In DigitsInRtl the levels are 1 1 1 1 2 2 2: reversing level 2 gives 0 1 2 3 6 5 4, then
// reversing everything from level 1 up gives 4 5 6 3 2 1 0, so the digits read forwards again. The
// case names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Bidi, BidiReorderLine,
    testing::Values(
        LineCase{"EmptyRange", U"abc", H::LeftToRight, {1, 1}, {}, {}},
        LineCase{"OnlyRemoved", {LRE, PDF}, H::LeftToRight, {0, 2}, {-1, -1}, {}},
        LineCase{"MixedInLtr", U"abc \u05D0\u05D1\u05D2", H::LeftToRight, {0, 7},
                 {0, 0, 0, 0, 1, 1, 1}, {0, 1, 2, 3, 6, 5, 4}},
        LineCase{"DigitsInRtl", U"\u05D0\u05D1\u05D2 123", H::RightToLeft, {0, 7},
                 {1, 1, 1, 1, 2, 2, 2}, {4, 5, 6, 3, 2, 1, 0}},
        // Trailing spaces after an embedding take the paragraph level.
        LineCase{"TrailingSpacesTakeParagraphLevel", {LRE, U'a', U'b', U' ', U' '},
                 H::RightToLeft, {0, 5}, {-1, 2, 2, 1, 1}, {4, 3, 1, 2}},
        // A tab takes the paragraph level with the spaces just before it;
        // the removed PDF among them keeps no level.
        LineCase{"TabAndSpacesBeforeIt", {LRE, U'a', U' ', PDF, U'\t', LRE, U'b', PDF},
                 H::RightToLeft, {0, 8}, {-1, 2, 1, -1, 1, -1, 2, -1}, {6, 4, 2, 1}},
        LineCase{"IsolateControlsAtLineEnd", {U'a', RLI, ALEF, PDI}, H::LeftToRight, {0, 4},
                 {0, 0, 1, 0}, {0, 1, 2, 3}},
        LineCase{"WhitespaceBeforeSeparatorStopsAtText", U"\u05D0 a \t", H::RightToLeft,
                 {0, 5}, {1, 1, 2, 1, 1}, {4, 3, 2, 1, 0}},
        // Levels 0 and 126 only (Arabic digits at level 124): no odd level,
        // so nothing is reversed.
        LineCase{"NoOddLevelKeepsLogicalOrder",
                 U"a" + alternating_embeddings(124) + U"\u0661\u0662", H::LeftToRight,
                 {0, 127},
                 [] {
                   // Index 0 is the letter, 1 to 124 are the removed initiators, and 125 and 126
                   // are the digits, which go up two levels from 124.
                   std::vector<int> l(127, -1);
                   l[0] = 0;
                   l[125] = l[126] = 126;
                   return l;
                 }(),
                 {0, 125, 126}},
        // A line in the middle of a paragraph: indices stay paragraph indices.
        LineCase{"SubRange", U"ab \u05D0\u05D1 cd", H::LeftToRight, {2, 6}, {0, 1, 1, 0},
                 {2, 4, 3, 5}},
        // A range past the end is cut to the paragraph.
        LineCase{"RangePastEnd", U"a\u05D0", H::LeftToRight, {0, 99}, {0, 1}, {0, 1}},
        LineCase{"RangeStartPastEnd", U"a\u05D0", H::LeftToRight, {5, 3}, {}, {}}),
    [](const auto& info) { return info.param.name; });

// A run lists its indices in visual order but its range in logical order, so the second run pairs
// 6, 5, 4 with the range 4 to 7.
TEST(BidiReorderedRuns, MixedLineInLtrParagraph) {
  BidiContext context;
  context.resolve_paragraph(std::u32string_view(U"abc \u05D0\u05D1\u05D2"), H::LeftToRight);
  const std::vector<ReorderedRun> expected = {
      {{0, 1, 2, 3}, {0, 4}, D::LeftToRight, Level(0)},
      {{6, 5, 4}, {4, 7}, D::RightToLeft, Level(1)},
  };
  EXPECT_EQ(context.reordered_runs({0, 7}), expected);
}

// Runs come in visual order: the digits, last in the text, are the leftmost run.
TEST(BidiReorderedRuns, DigitsInRtlParagraph) {
  BidiContext context;
  context.resolve_paragraph(std::u32string_view(U"\u05D0\u05D1\u05D2 123"), H::RightToLeft);
  const std::vector<ReorderedRun> expected = {
      {{4, 5, 6}, {4, 7}, D::LeftToRight, Level(2)},
      {{3, 2, 1, 0}, {0, 4}, D::RightToLeft, Level(1)},
  };
  EXPECT_EQ(context.reordered_runs({0, 7}), expected);
}

TEST(BidiReorderedRuns, RemovedCharactersBelongToNoRun) {
  BidiContext context;
  const std::u32string text = {U'a', RLE, U'b', PDF, U'c'};
  context.resolve_paragraph(text, H::LeftToRight);
  const std::vector<ReorderedRun> expected = {
      {{0}, {0, 1}, D::LeftToRight, Level(0)},
      {{2}, {2, 3}, D::LeftToRight, Level(2)},
      {{4}, {4, 5}, D::LeftToRight, Level(0)},
  };
  EXPECT_EQ(context.reordered_runs({0, 5}), expected);

  // Reuses the context, so nothing of the five-character paragraph may show up in the new results.
  context.resolve_paragraph(std::u32string{LRE, PDF}, H::LeftToRight);
  EXPECT_TRUE(context.reordered_runs({0, 2}).empty());
  EXPECT_TRUE(context.reordered_runs({0, 0}).empty());
}

// The later line is asked for first, which shows that lines need not be taken in text order. Index
// 9 lies in neither line and must not appear.
TEST(BidiReorderedRuns, EveryLineOfAParagraphCanBeAsked) {
  BidiContext context;
  const std::u32string text = U"ab \u05D0\u05D1 cd \u05D2";
  context.resolve_paragraph(text, H::LeftToRight);
  std::vector<std::size_t> all;
  for (IndexRange line : {IndexRange{5, 9}, IndexRange{0, 5}}) {
    for (const auto& run : context.reordered_runs(line)) {
      all.insert(all.end(), run.indices.begin(), run.indices.end());
    }
  }
  EXPECT_EQ(all, (std::vector<std::size_t>{5, 6, 7, 8, 0, 1, 2, 4, 3}));
}

}  // namespace
}  // namespace bidi
