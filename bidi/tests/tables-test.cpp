// The generated tables, their lookups and the text forms of the bidi types.

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bidi/brackets.h"
#include "bidi/context.h"
#include "bidi/level-stack.h"
#include "bidi/mirroring.h"
#include "bidi/unicode-tables.h"

namespace bidi {
namespace {

using C = BidiClass;

struct ClassCase {
  char32_t code_point;
  BidiClass expected;
};

// Covers assigned characters, defaults for unassigned ones, and values past the last code point,
// which must give LeftToRight and not fail.
TEST(BidiClassForChar, KnownCodePoints) {
  const ClassCase cases[] = {
      {U'a', C::LeftToRight},
      {U'\u05D0', C::RightToLeft},
      {U'\u0627', C::ArabicLetter},
      {U'\u0660', C::ArabicNumber},
      {U'0', C::EuropeanNumber},
      {U'\t', C::SegmentSeparator},
      {U'\n', C::ParagraphSeparator},
      {U' ', C::WhiteSpace},
      {U'\u0300', C::NonspacingMark},
      {U'\u2068', C::FirstStrongIsolate},
      {0x05C8, C::RightToLeft},        // unassigned, in a right-to-left block
      {0x07B2, C::ArabicLetter},       // unassigned, in the Thaana block
      {0x20C1, C::EuropeanTerminator}, // unassigned currency symbol
      {0xFDD0, C::BoundaryNeutral},    // noncharacter
      {0xE0FFF, C::BoundaryNeutral},   // default-ignorable, unassigned
      {0xD800, C::LeftToRight},        // surrogate
      {0x10FFFF, C::BoundaryNeutral},  // noncharacter at the very end
      {0x110000, C::LeftToRight},      // not a code point
      {0xFFFFFFFF, C::LeftToRight},
  };
  for (const auto& c : cases) {
    // The cast is needed to print a number: narrow streams have no usable output operator for
    // char32_t in C++20.
    EXPECT_EQ(bidi_class_for_char(c.code_point), c.expected) << std::hex << static_cast<unsigned>(c.code_point);
  }
}

// Binary search depends on this order. Both ends of a range are inclusive, so neighbours may
// touch, as in 5 followed by 6, but a shared end would make the answer ambiguous; hence the strict
// comparison between one range's last and the next one's first.
TEST(BidiUnicodeTables, ClassRangesAreSortedAndDisjoint) {
  const auto& ranges = tables::class_ranges;
  ASSERT_FALSE(ranges.empty());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_LE(ranges[i].first, ranges[i].last);
    // LeftToRight is what the lookup gives outside the ranges, so a range for it would be
    // redundant.
    EXPECT_NE(ranges[i].bidi_class, C::LeftToRight);
    if (i > 0) {
      EXPECT_LT(ranges[i - 1].last, ranges[i].first);
    }
  }
}

// Each bracket has an entry of its own, so a pair takes two of the 128. Looking up the partner
// must lead back to the starting bracket, with the opposite type.
TEST(BidiUnicodeTables, BracketsComeInPairs) {
  const auto& brackets = tables::brackets;
  EXPECT_EQ(brackets.size(), 128u);
  for (const auto& entry : brackets) {
    const auto partner = lookup_bracket(entry.paired_bracket);
    ASSERT_TRUE(partner) << std::hex << static_cast<unsigned>(entry.code_point);
    EXPECT_EQ(partner->paired_bracket, entry.code_point);
    EXPECT_NE(partner->type, entry.type);
  }
  EXPECT_FALSE(lookup_bracket(U'a'));
  EXPECT_EQ(lookup_bracket(U'[')->type, BracketType::Open);
}

// U+232A and U+3009 are canonically equivalent closing brackets, so one may close what the other
// would, in either argument order.
TEST(BidiBrackets, AngleBracketEquivalents) {
  EXPECT_TRUE(brackets_match(U'\u232A', U'\u3009'));
  EXPECT_TRUE(brackets_match(U'\u3009', U'\u232A'));
  EXPECT_TRUE(brackets_match(U')', U')'));
  EXPECT_FALSE(brackets_match(U')', U']'));
}

TEST(BidiMirroring, KnownGlyphs) {
  EXPECT_EQ(mirrored_glyph(U'('), U')');
  EXPECT_EQ(mirrored_glyph(U'\u226E'), U'\u226F');  // not-less-than
  EXPECT_EQ(mirrored_glyph(U'a'), std::nullopt);
}

// Every code point against the installed DerivedBidiClass.txt, when present.
TEST(BidiUnicodeTables, ClassTableMatchesInstalledData) {
  std::ifstream in(std::string(BIDI_UNICODE_DATA_DIR) + "/extracted/DerivedBidiClass.txt");
  if (!in) GTEST_SKIP() << "DerivedBidiClass.txt not found; install unicode-data";
  std::string first_line;
  std::getline(in, first_line);
  // Data of another Unicode version can differ from the tables for good reason, so it is skipped
  // and not reported as mismatches.
  if (first_line.find(std::string(tables::unicode_version)) == std::string::npos) {
    GTEST_SKIP() << "installed data is not " << tables::unicode_version << ": " << first_line;
  }
  // Data lines use the short names and @missing lines the long ones, so some classes are listed
  // twice.
  const std::pair<std::string, C> names[] = {
      {"AL", C::ArabicLetter}, {"AN", C::ArabicNumber}, {"BN", C::BoundaryNeutral},
      {"CS", C::CommonSeparator}, {"EN", C::EuropeanNumber}, {"ES", C::EuropeanSeparator},
      {"ET", C::EuropeanTerminator}, {"FSI", C::FirstStrongIsolate}, {"L", C::LeftToRight},
      {"LRE", C::LeftToRightEmbedding}, {"LRI", C::LeftToRightIsolate},
      {"LRO", C::LeftToRightOverride}, {"NSM", C::NonspacingMark}, {"ON", C::OtherNeutral},
      {"B", C::ParagraphSeparator}, {"PDF", C::PopDirectionalFormat},
      {"PDI", C::PopDirectionalIsolate}, {"R", C::RightToLeft},
      {"RLE", C::RightToLeftEmbedding}, {"RLI", C::RightToLeftIsolate},
      {"RLO", C::RightToLeftOverride}, {"S", C::SegmentSeparator}, {"WS", C::WhiteSpace},
      {"Arabic_Letter", C::ArabicLetter}, {"Right_To_Left", C::RightToLeft},
      {"European_Terminator", C::EuropeanTerminator}, {"Left_To_Right", C::LeftToRight},
  };
  // An unknown name is recorded as a failure, and LeftToRight is returned so that the scan can go
  // on.
  auto class_named = [&](const std::string& name) {
    for (const auto& [n, c] : names) {
      if (n == name) return c;
    }
    ADD_FAILURE() << "unknown class " << name;
    return C::LeftToRight;
  };
  // One slot for each code point from 0 to 0x10FFFF, starting with the same default as the lookup.
  std::vector<C> expected(0x110000, C::LeftToRight);
  const std::regex missing(R"(^# @missing: ([0-9A-F]+)\.\.([0-9A-F]+); (\w+))");
  // The end of the range is optional here, as data lines may name a single code point; the pattern
  // for @missing lines requires both ends.
  const std::regex data(R"(^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*(\w+))");
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    // Both searches fill the same `m`, and the second runs only when the first fails. The matches
    // point into `line`, so they must be used before the next line is read.
    const bool is_missing = std::regex_search(line, m, missing);
    if (!is_missing && !std::regex_search(line, m, data)) continue;
    const auto first = std::stoul(m[1].str(), nullptr, 16);
    // For a line starting 0030..0039 this gives 0x30 to 0x39; without a second number the range is
    // the one code point.
    const auto last = m[2].matched ? std::stoul(m[2].str(), nullptr, 16) : first;
    const C value = class_named(m[3].str());
    // Later lines overwrite earlier ones, so the file's order matters: defaults have to precede
    // the data, and broad defaults the narrower ones.
    for (auto cp = first; cp <= last; ++cp) expected[cp] = value;
  }
  std::size_t mismatches = 0;
  for (char32_t cp = 0; cp < expected.size(); ++cp) {
    // The counter moves only on a mismatch, so the first ten are printed while the rest are still
    // counted for the check after the loop.
    if (bidi_class_for_char(cp) != expected[cp] && mismatches++ < 10) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(cp);
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// Besides the names, this fixes two numeric values, so moving an enumerator across either of them
// fails here.
TEST(BidiTextForms, ClassNamesInNumericOrder) {
  EXPECT_EQ(bidi_class_name(C::ArabicLetter), "ArabicLetter");
  EXPECT_EQ(static_cast<int>(C::LeftToRight), 8);
  EXPECT_EQ(static_cast<int>(C::WhiteSpace), 22);
  EXPECT_EQ(fmt::format("{}", C::PopDirectionalIsolate), "PopDirectionalIsolate");
}

TEST(BidiTextForms, ParagraphDirectionHintNames) {
  using H = ParagraphDirectionHint;
  // Parsing is exact: the checks below refuse a change of case, a trailing space and an empty
  // string.
  for (H hint : {H::LeftToRight, H::RightToLeft, H::AutoLeftToRight, H::AutoRightToLeft}) {
    EXPECT_EQ(parse_paragraph_direction_hint(paragraph_direction_hint_name(hint)), hint);
  }
  EXPECT_EQ(paragraph_direction_hint_name(H::AutoRightToLeft), "AutoRightToLeft");
  EXPECT_EQ(parse_paragraph_direction_hint("lefttoright"), std::nullopt);
  EXPECT_EQ(parse_paragraph_direction_hint("LeftToRight "), std::nullopt);
  EXPECT_EQ(parse_paragraph_direction_hint(""), std::nullopt);
}

TEST(BidiTextForms, SmallValues) {
  EXPECT_EQ(fmt::format("{}", Level(3)), "Level(3)");
  EXPECT_EQ(fmt::format("{}", Level::removed()), "Level(-1)");
  EXPECT_EQ(fmt::format("{}", Direction::RightToLeft), "RightToLeft");
  EXPECT_EQ(fmt::format("{}", OverrideStatus::Neutral), "Neutral");
  EXPECT_EQ(fmt::format("{}", OverrideStatus::RTL), "RTL");
  EXPECT_EQ(fmt::format("{}", Pair{1, 3}), "Pair{1,3}");
  // The name is qualified because inside a test body plain `Run` would find the member function of
  // testing::Test.
  EXPECT_EQ(fmt::format("{}", bidi::Run{0, 3, 3, 1, Level(2), C::LeftToRight, C::RightToLeft}),
            "Run{start: 0, end: 3, len: 3, seq_id: 1, level: Level(2), sor: LeftToRight, "
            "eor: RightToLeft}");
}

TEST(BidiTextForms, BracketStackShowsLiveEntriesOnly) {
  BracketStack stack;
  stack.clear();
  EXPECT_EQ(fmt::format("{}", stack),
            "BracketStack{closing_bracket: [], position: [], depth: 0, pairs: []}");
  stack.push(U')', 0);
  stack.push(U']', 2);
  // The bracket pushed at position 2 matches on top of the stack, so the pair {2,4} is recorded
  // and the entry dropped. The next push then brings the depth back to 2, and the dropped bracket
  // must not be printed.
  stack.seek_matching_open_bracket(U']', 4);
  stack.push(U'}', 5);
  EXPECT_EQ(fmt::format("{}", stack),
            "BracketStack{closing_bracket: [')', '}'], position: [0, 5], depth: 2, "
            "pairs: [Pair{2,4}]}");
}

// The stack is filled with positions 0 to 62. A push onto the full stack and a search without a
// match must both leave it as it was, so the last search still finds the top entry, 62, and not
// the refused 99.
TEST(BidiBracketStack, HoldsSixtyThreeEntries) {
  BracketStack stack;
  for (std::size_t i = 0; i < BracketStack::capacity; ++i) EXPECT_TRUE(stack.push(U')', i));
  EXPECT_TRUE(stack.full());
  EXPECT_FALSE(stack.push(U')', 99));
  EXPECT_FALSE(stack.seek_matching_open_bracket(U']', 100));
  EXPECT_TRUE(stack.seek_matching_open_bracket(U')', 100));
  EXPECT_EQ(stack.depth(), BracketStack::capacity - 1);
  EXPECT_EQ(stack.pairs(), (std::vector<Pair>{{62, 100}}));
}

// Levels 0 to max_depth make max_depth + 1 entries, exactly the capacity. One more push must leave
// the top entry alone, and a pop on the empty stack must do nothing.
TEST(BidiDirectionalStatusStack, HoldsEveryValidLevel) {
  DirectionalStatusStack stack;
  for (int level = 0; level <= max_depth; ++level) {
    stack.push(Level(level), OverrideStatus::Neutral, level % 2 == 1);
  }
  EXPECT_EQ(stack.depth(), DirectionalStatusStack::capacity);
  stack.push(Level(126), OverrideStatus::RTL, false);  // ignored
  EXPECT_EQ(stack.last_level(), Level(max_depth));
  while (!stack.empty()) stack.pop();
  stack.pop();  // ignored
  EXPECT_TRUE(stack.empty());
}

}  // namespace
}  // namespace bidi
