// Resolved classes and level runs for the weak, bracket and override rules.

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

// One text with the classes expected after the last rule, one per code point. Removed controls
// keep their place in the list, so the indices match the text.
struct ClassesCase {
  const char* name;
  std::u32string text;
  H hint;
  std::vector<C> classes;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ClassesCase& c, std::ostream* os) { *os << c.name; }

class BidiResolvedClasses : public testing::TestWithParam<ClassesCase> {};

TEST_P(BidiResolvedClasses, Match) {
  const auto& c = GetParam();
  BidiContext context;
  context.resolve_paragraph(c.text, c.hint);
  EXPECT_EQ(context.classes(), c.classes);
}

// The last argument turns each name into part of the test name, so names must be unique and made
// of letters, digits or underscores. Some results need several rules: in "a 1", W7 makes the digit
// L after "a", and N1 then gives the space between two L the class L. In ",1" the comma becomes
// neutral and then R, since the right-to-left start of the sequence and the digit both count as R.
INSTANTIATE_TEST_SUITE_P(
    Bidi, BidiResolvedClasses,
    testing::Values(
        ClassesCase{"CommaBetweenDigits", U"1,2", H::RightToLeft,
                    {C::EuropeanNumber, C::EuropeanNumber, C::EuropeanNumber}},
        // Two separators are no single separator: W6 makes them neutral.
        ClassesCase{"TwoCommasBetweenDigits", U"1,,2", H::RightToLeft,
                    {C::EuropeanNumber, C::RightToLeft, C::RightToLeft, C::EuropeanNumber}},
        ClassesCase{"CommaBetweenArabicDigits", U"\u0661,\u0662", H::LeftToRight,
                    {C::ArabicNumber, C::ArabicNumber, C::ArabicNumber}},
        ClassesCase{"PlusOnlyJoinsEuropeanDigits", U"\u0661+\u0662", H::LeftToRight,
                    {C::ArabicNumber, C::RightToLeft, C::ArabicNumber}},
        ClassesCase{"SeparatorAtStartUnchanged", U",1", H::RightToLeft,
                    {C::RightToLeft, C::EuropeanNumber}},
        ClassesCase{"DigitsAfterLeftBecomeLeft", U"a 1", H::RightToLeft,
                    {C::LeftToRight, C::LeftToRight, C::LeftToRight}},
        ClassesCase{"ParensAroundRightAfterRight", U"\u05D0(\u05D1)a", H::LeftToRight,
                    {C::RightToLeft, C::RightToLeft, C::RightToLeft, C::RightToLeft,
                     C::LeftToRight}},
        ClassesCase{"ParensAroundRightAfterLeft", U"a(\u05D1)b", H::LeftToRight,
                    {C::LeftToRight, C::LeftToRight, C::RightToLeft, C::LeftToRight,
                     C::LeftToRight}},
        ClassesCase{"ParensWithEmbeddingDirectionInside", U"\u05D0(a)\u05D1", H::LeftToRight,
                    {C::RightToLeft, C::LeftToRight, C::LeftToRight, C::LeftToRight,
                     C::RightToLeft}},
        // Adjacent brackets enclose nothing; they resolve as plain neutrals.
        ClassesCase{"EmptyParens", U"\u05D0()\u05D1", H::LeftToRight,
                    {C::RightToLeft, C::RightToLeft, C::RightToLeft, C::RightToLeft}},
        ClassesCase{"MarkAfterBracketFollowsIt", U"\u05D0(\u05D1)\u0300a", H::LeftToRight,
                    {C::RightToLeft, C::RightToLeft, C::RightToLeft, C::RightToLeft,
                     C::RightToLeft, C::LeftToRight}},
        ClassesCase{"OverrideForcesClasses", {RLO, U'a', U'1', U'!', PDF}, H::LeftToRight,
                    {C::RightToLeftOverride, C::RightToLeft, C::RightToLeft, C::RightToLeft,
                     C::PopDirectionalFormat}},
        // Inside an override the isolate controls take the forced class too.
        ClassesCase{"IsolateInsideOverride", {RLO, LRI, U'a', PDI, PDF}, H::LeftToRight,
                    {C::RightToLeftOverride, C::RightToLeft, C::LeftToRight, C::RightToLeft,
                     C::PopDirectionalFormat}}),
    [](const auto& info) { return info.param.name; });

// "a" and RLI stand at level 0, the letter inside at level 1, PDI and "b" at level 0 again. The
// first and third runs must share sequence 1, because the isolate links them, while the inner run
// gets sequence 2.
TEST(BidiLevelRuns, CarrySequenceNumbersAcrossIsolates) {
  BidiContext context;
  const std::u32string text = {U'a', RLI, ALEF, PDI, U'b'};
  context.resolve_paragraph(text, H::LeftToRight);
  // Values follow the field order of Run: start, end, len, seq_id, level, sor, eor. The first run
  // ends in R because the higher level at that border is 1; the third starts with R for the same
  // reason.
  const std::vector<bidi::Run> expected = {
      {0, 2, 2, 1, Level(0), C::LeftToRight, C::RightToLeft},
      {2, 3, 1, 2, Level(1), C::RightToLeft, C::RightToLeft},
      {3, 5, 2, 1, Level(0), C::RightToLeft, C::LeftToRight},
  };
  EXPECT_EQ(context.runs(), expected);
}

// The override gives LRI and PDI the class R, though "a" between them still gets a level of its
// own. That leaves level 1 runs on both sides of it, which must not be joined into one sequence as
// they would be around an ordinary isolate.
TEST(BidiLevelRuns, OverriddenIsolateDoesNotLinkRuns) {
  BidiContext context;
  const std::u32string text = {RLO, LRI, U'a', PDI, PDF};
  context.resolve_paragraph(text, H::LeftToRight);
  const auto& runs = context.runs();
  // Stops the test here on a wrong count, since the lines below index up to runs[2].
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].level, Level(1));
  EXPECT_EQ(runs[2].level, Level(1));
  EXPECT_NE(runs[0].seq_id, runs[2].seq_id);
}

TEST(BidiLevelRuns, TrailingRemovedCharactersJoinNoRun) {
  BidiContext context;
  const std::u32string text = {U'a', LRE, PDF};
  context.resolve_paragraph(text, H::LeftToRight);
  // The removed LRE and PDF extend the run of "a" and count in its len, hence end 3 and len 3.
  const std::vector<bidi::Run> expected = {
      {0, 3, 3, 1, Level(0), C::LeftToRight, C::LeftToRight},
  };
  EXPECT_EQ(context.runs(), expected);

  // With nothing but removed characters there is no level to start a run with, so the list stays
  // empty.
  context.resolve_paragraph(std::u32string{LRE, PDF}, H::LeftToRight);
  EXPECT_TRUE(context.runs().empty());
}

// In a right-to-left paragraph, "a ( b ) R" pairs its brackets to L (the
// closing one then stands at level 2); unpaired, the closing bracket falls
// between b and R and takes the paragraph direction (level 1).
const std::u32string pair_probe = U"a(b)\u05D0";
// Index of the closing bracket within the probe; tests that append the probe to longer text add it
// to the offset where the probe starts.
constexpr std::size_t probe_closing = 3;

TEST(BidiPairedBrackets, ProbePairs) {
  BidiContext context;
  context.resolve_paragraph(pair_probe, H::RightToLeft);
  EXPECT_EQ(context.levels()[probe_closing], Level(2));
  // "]" does not close "(", so it stays neutral between L and R and falls back to the embedding
  // direction, which keeps it at level 1.
  context.resolve_paragraph(std::u32string_view(U"a(b]\u05D0"), H::RightToLeft);
  EXPECT_EQ(context.levels()[probe_closing], Level(1));
}

// Each text has the shape of the probe, so index 3 is again the closing bracket, and level 2 shows
// that the pair was recognised.
TEST(BidiPairedBrackets, CanonicalEquivalentAngleBrackets) {
  BidiContext context;
  for (auto [open, close] : {std::pair{U'\u2329', U'\u3009'}, std::pair{U'\u3008', U'\u232A'},
                             std::pair{U'\u2329', U'\u232A'}}) {
    const std::u32string text = {U'a', open, U'b', close, ALEF};
    context.resolve_paragraph(text, H::RightToLeft);
    // The cast prints the opener as a hex number; C++20 deletes the stream operator for char32_t
    // on narrow streams.
    EXPECT_EQ(context.levels()[probe_closing], Level(2)) << std::hex << int(open);
  }
}

// The probe is 5 long and 64 openers follow, so the second probe starts at 69 and its closing
// bracket is at 72. RLI is at 74 and the third probe starts at 75.
TEST(BidiPairedBrackets, FullStackStopsPairingForTheSequenceOnly) {
  std::u32string text = pair_probe;                 // paired: before the stack fills
  text += std::u32string(64, U'(');                 // the 64th opener finds 63 open
  const std::size_t after = text.size();
  text += pair_probe;                               // same sequence: no longer paired
  text += RLI;
  const std::size_t isolated = text.size();
  text += pair_probe;                               // its own sequence: paired again
  text += PDI;

  BidiContext context;
  context.resolve_paragraph(text, H::RightToLeft);
  EXPECT_EQ(context.levels()[probe_closing], Level(2));
  EXPECT_EQ(context.levels()[after + probe_closing], Level(1));
  // RLI raises level 1 to the next odd level, 3; a bracket resolved to L there ends at 4. An
  // unpaired one would stay at 3.
  EXPECT_EQ(context.levels()[isolated + probe_closing], Level(4));
}

// Checks the last depth that fits. The character before the final letter is the outermost closing
// bracket, whose opener was pushed first; it reaches level 2 only if all 63 openers were kept.
// Unpaired, it would stand between L and R and get level 1.
TEST(BidiPairedBrackets, SixtyThreeOpenBracketsStillPair) {
  std::u32string text = U"a";
  text += std::u32string(63, U'(');
  text += U"b";
  text += std::u32string(63, U')');
  text += ALEF;
  BidiContext context;
  context.resolve_paragraph(text, H::RightToLeft);
  EXPECT_EQ(context.levels()[text.size() - 2], Level(2));
}

TEST(BidiPairedBrackets, OverriddenBracketIsNoBracket) {
  // "(" sits under an override (class R) at the same level as ")".
  const std::u32string overridden = {RLE, U'a', PDF, RLO, U'(', PDF, RLE, U'b', U')', ALEF, PDF};
  std::u32string embedded = overridden;
  // Turning RLO into RLE keeps every level and position the same and lifts just the override on
  // "(", so the two texts differ in nothing but the bracket's class.
  embedded[3] = RLE;
  BidiContext context;
  context.resolve_paragraph(embedded, H::LeftToRight);
  // Index 8 is ")". The removed controls do not separate the level 1 characters, so it can pair
  // with "(" at index 4.
  EXPECT_EQ(context.levels()[8], Level(2));
  context.resolve_paragraph(overridden, H::LeftToRight);
  EXPECT_EQ(context.classes()[4], C::RightToLeft);
  EXPECT_EQ(context.levels()[8], Level(1));
}

// The second text is shorter and has another direction, so a class, level or run left over from
// the first would show up in the sizes or values.
TEST(BidiContextReuse, ResolvingAgainReplacesEverything) {
  BidiContext context;
  context.resolve_paragraph(std::u32string_view(U"abc \u05D0\u05D1"), H::RightToLeft);
  context.resolve_paragraph(std::u32string_view(U"\u05D0"), H::AutoLeftToRight);
  EXPECT_EQ(context.initial_classes(), std::vector<C>{C::RightToLeft});
  EXPECT_EQ(context.classes(), std::vector<C>{C::RightToLeft});
  EXPECT_EQ(context.levels(), std::vector<Level>{Level(1)});
  EXPECT_EQ(context.runs().size(), 1u);
  EXPECT_EQ(context.paragraph_embedding_level(), Level(1));
}

// Calls resolve() directly with four characters while one class is stored; the length mismatch
// must trigger a new classification.
TEST(BidiContextReuse, ResolveReclassifiesTextOfAnotherLength) {
  BidiContext context;
  context.resolve_paragraph(std::u32string_view(U"a"), H::LeftToRight);
  const std::u32string longer = U"\u05D0(a)";
  context.resolve(H::LeftToRight, longer);
  EXPECT_EQ(context.initial_classes().size(), longer.size());
  EXPECT_EQ(context.levels().size(), longer.size());
}

}  // namespace
}  // namespace bidi
