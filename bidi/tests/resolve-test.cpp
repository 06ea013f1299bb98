#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bidi/context.h"
#include "bidi/tests/test-text.h"

namespace bidi {
namespace {

using namespace bidi::test;
using C = BidiClass;
using H = ParagraphDirectionHint;

std::vector<int> levels_of(const BidiContext& context) {
  std::vector<int> out;
  for (Level l : context.levels()) out.push_back(l.value);
  return out;
}

BidiContext resolved(const std::u32string& text, H hint) {
  BidiContext context;
  context.resolve_paragraph(text, hint);
  return context;
}

struct ParagraphLevelCase {
  const char* name;
  std::u32string text;
  H hint;
  int level;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ParagraphLevelCase& c, std::ostream* os) { *os << c.name; }

class BidiParagraphLevel : public testing::TestWithParam<ParagraphLevelCase> {};

TEST_P(BidiParagraphLevel, FollowsHintAndFirstStrongCharacter) {
  const auto& c = GetParam();
  EXPECT_EQ(resolved(c.text, c.hint).paragraph_embedding_level(), Level(c.level));
}

INSTANTIATE_TEST_SUITE_P(
    Bidi, BidiParagraphLevel,
    testing::Values(
        ParagraphLevelCase{"EmptyLtr", U"", H::LeftToRight, 0},
        ParagraphLevelCase{"EmptyRtl", U"", H::RightToLeft, 1},
        ParagraphLevelCase{"EmptyAutoLtr", U"", H::AutoLeftToRight, 0},
        ParagraphLevelCase{"EmptyAutoRtl", U"", H::AutoRightToLeft, 1},
        ParagraphLevelCase{"FixedIgnoresText", U"\u05D0", H::LeftToRight, 0},
        ParagraphLevelCase{"AutoFindsR", U"12 \u05D0 a", H::AutoLeftToRight, 1},
        ParagraphLevelCase{"AutoFindsAL", U"\u0627", H::AutoLeftToRight, 1},
        ParagraphLevelCase{"AutoFindsL", U"a \u05D0", H::AutoRightToLeft, 0},
        ParagraphLevelCase{"IsolateContentSkipped",
                           std::u32string{RLI, ALEF, PDI, U'a'}, H::AutoLeftToRight, 0},
        ParagraphLevelCase{"UnclosedIsolateHidesRest",
                           std::u32string{LRI, ALEF}, H::AutoLeftToRight, 0},
        ParagraphLevelCase{"DigitsAndSpacesAutoLtr", U"12 34", H::AutoLeftToRight, 0},
        ParagraphLevelCase{"DigitsAndSpacesAutoRtl", U"12 34", H::AutoRightToLeft, 1}),
    [](const auto& info) { return info.param.name; });

struct LevelsCase {
  const char* name;
  std::u32string text;
  H hint;
  std::vector<int> levels;  // -1: removed
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const LevelsCase& c, std::ostream* os) { *os << c.name; }

class BidiResolvedLevels : public testing::TestWithParam<LevelsCase> {};

TEST_P(BidiResolvedLevels, Match) {
  const auto& c = GetParam();
  EXPECT_EQ(levels_of(resolved(c.text, c.hint)), c.levels);
}

std::u32string with(std::u32string text, std::u32string tail) { return text + tail; }

// `removed` levels of -1 (the embedding initiators) followed by `tail`.
std::vector<int> with_levels(int removed, std::vector<int> tail) {
  std::vector<int> out(static_cast<std::size_t>(removed), -1);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Bidi, BidiResolvedLevels,
    testing::Values(
        LevelsCase{"Empty", U"", H::RightToLeft, {}},
        LevelsCase{"OnlyRemovedCharacters", {LRE, PDF}, H::LeftToRight, {-1, -1}},
        // An FSI without strong content is an LRI: the neutral inside is at 2.
        LevelsCase{"FsiWithoutStrongIsLri", {FSI, U'!', U'1', PDI}, H::LeftToRight,
                   {0, 2, 2, 0}},
        LevelsCase{"FsiWithArabicIsRli", {FSI, ARABIC_ALEF, PDI}, H::LeftToRight, {0, 1, 0}},
        // An FSI looks only up to its matching PDI.
        LevelsCase{"FsiStopsAtMatchingPdi", {FSI, U'!', PDI, ALEF}, H::LeftToRight,
                   {0, 2, 0, 1}},
        LevelsCase{"FsiSkipsNestedIsolate", {FSI, LRI, ALEF, PDI, U'a', PDI}, H::LeftToRight,
                   {0, 2, 5, 2, 2, 0}},
        LevelsCase{"UnclosedFsiLooksToTheEnd", {FSI, U'!', ALEF}, H::LeftToRight, {0, 1, 1}},
        LevelsCase{"UnclosedNestedIsolateHidesTheRest", {FSI, LRI, ALEF}, H::LeftToRight,
                   {0, 2, 5}},
        // 125 initiators reach 125; the 126th overflows and its PDF only
        // cancels the overflow, so the next PDF closes level 125.
        LevelsCase{"EmbeddingOverflow",
                   with(alternating_embeddings(125),
                        {ALEF, RLE, ALEF, PDF, ALEF, PDF, U'a'}),
                   H::LeftToRight,
                   with_levels(125, {125, -1, 125, -1, 125, -1, 124})},
        LevelsCase{"IsolateAtDeepestLevel",
                   with(alternating_embeddings(124), {RLI, ALEF, PDI, U'a'}),
                   H::LeftToRight, with_levels(124, {124, 125, 124, 124})},
        LevelsCase{"DigitsAtLevel124ReachLevel126",
                   with(alternating_embeddings(124), U"\u05D012"), H::LeftToRight,
                   with_levels(124, {125, 126, 126})},
        LevelsCase{"StrayPdfAndPdiChangeNothing",
                   {LRE, U'a', PDF, PDF, U'b', PDI, U'c'}, H::LeftToRight,
                   {-1, 2, -1, -1, 0, 0, 0}},
        LevelsCase{"StrayPdiTakesCurrentLevel", {RLE, PDI, ALEF}, H::LeftToRight,
                   {-1, 1, 1}},
        // The text is one paragraph: a separator inside does not close the
        // embedding opened before it. (The separator itself is resolved as a
        // neutral between right-to-left boundaries; the line rule resets it.)
        LevelsCase{"SeparatorKeepsEmbeddingsOpen", {RLE, U'a', PARAGRAPH, U'b'},
                   H::LeftToRight, {-1, 2, 1, 2}},
        LevelsCase{"MarkAtStartTakesSosLtr", {GRAVE, U'a'}, H::LeftToRight, {0, 0}},
        LevelsCase{"MarkAtStartTakesSosRtl", {GRAVE, U'a'}, H::RightToLeft, {1, 2}},
        // After a PDI a mark is a neutral: between L and eos R it takes the
        // embedding direction, not the L before the isolate.
        LevelsCase{"MarkAfterPdiIsNeutral", {U'a', LRI, U'b', PDI, GRAVE}, H::RightToLeft,
                   {2, 1, 2, 1, 1}},
        LevelsCase{"MarkFollowsRemovedCharacter", {ALEF, U'\u200B', GRAVE}, H::LeftToRight,
                   {1, -1, 1}},
        LevelsCase{"EuropeanDigitsAfterArabicLetter", U"\u0627 12", H::LeftToRight,
                   {1, 1, 2, 2}},
        LevelsCase{"TerminatorsJoinNumbers", U"\u05D0 $12%", H::LeftToRight,
                   {1, 1, 2, 2, 2, 2}},
        LevelsCase{"TerminatorAcrossRemovedCharacter", U"\u05D0 $\u200B1", H::LeftToRight,
                   {1, 1, 2, -1, 2}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace bidi
