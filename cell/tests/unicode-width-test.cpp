/*
 * Checks column widths, character classes, presentation and grapheme segmentation against fixed
 * tables, the Unicode conformance data and a second, simpler segmenter. The width tests pass one
 * cluster or a whole text together with a Unicode version, because the same bytes can take a
 * different number of columns under versions 8, 13 and 14. The segmentation tests gather the
 * pieces given by for_each_grapheme and compare them with clusters built by asking utf8proc about
 * each neighbouring pair of code points. Random texts come from generators with fixed seeds, so a
 * failing round number leads back to the same text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <utf8proc.h>

#include <fmt/format.h>

#include "cell/cell.h"
#include "cell/unicode-width.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace cell {
namespace {

UnicodeVersion version(std::uint8_t v, bool wide = false) { return {v, wide, nullptr}; }

struct WidthCase {
  std::string text;
  std::uint8_t version;
  bool ambiguous_wide;
  std::size_t width;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WidthCase. It writes the bytes in hex because marks, selectors and control characters would not
// be visible in a failure message.
void PrintTo(const WidthCase& c, std::ostream* os) {
  for (unsigned char b : c.text) *os << fmt::format("\\x{:02x}", b);
  *os << " v" << int{c.version} << (c.ambiguous_wide ? " wide" : "");
}

class CellGraphemeWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(CellGraphemeWidth, Columns) {
  const WidthCase& c = GetParam();
  UnicodeVersion v = version(c.version, c.ambiguous_wide);
  EXPECT_EQ(grapheme_column_width(c.text, &v), c.width);
}

// Pairs that differ only in version pin the thresholds. U+2764 U+FE0F at 14 is looked up as a
// variation sequence and gives 2; at 13 that lookup is skipped and the sum 1 + 0 gives 1. U+231A
// U+FE0E goes the other way, 1 at 14 and 2 at 13, and U+231A alone widens from 1 to 2 at version
// 9.
INSTANTIATE_TEST_SUITE_P(
    CellRule, CellGraphemeWidth,
    testing::Values(WidthCase{"A", 14, false, 1}, WidthCase{"\u4e00", 14, false, 2},
                    WidthCase{"\u0301", 14, false, 0}, WidthCase{"\x1b", 14, false, 0},
                    WidthCase{"\u231a", 9, false, 2}, WidthCase{"\u231a", 14, false, 2},
                    WidthCase{"\u231a", 8, false, 1}, WidthCase{"\u00a1", 14, false, 1},
                    WidthCase{"\u00a1", 14, true, 2}, WidthCase{"\u2764", 14, false, 1},
                    WidthCase{"\u2764\ufe0f", 14, false, 2},
                    WidthCase{"\u2764\ufe0f", 13, false, 1},
                    WidthCase{"\u231a\ufe0e", 14, false, 1},
                    WidthCase{"\u231a\ufe0e", 13, false, 2},
                    // A family: several emoji joined by U+200D; the sum is capped.
                    WidthCase{"\U0001f468\u200d\U0001f469\u200d\U0001f467", 14, false, 2},
                    WidthCase{"\U0001f468\u200d\U0001f469\u200d\U0001f467", 8, false, 2},
                    WidthCase{"e\u0301", 14, false, 1}, WidthCase{"", 14, false, 0},
                    WidthCase{"\u1100\u1161", 14, false, 2},  // Hangul L + medial V
                    WidthCase{"\U0001f1fa\U0001f1f8", 14, false, 2},
                    WidthCase{"\U000e0001", 14, false, 0}, WidthCase{"\U00020000", 14, false, 2},
                    WidthCase{"\ue000", 14, false, 1}, WidthCase{"\U00030000", 14, false, 2}));

// Passing no version selects the built-in default. The first width would be 1 below version 14,
// and the second would be 2 if ambiguous characters were wide.
TEST(CellGraphemeWidth, DefaultVersionIs14Narrow) {
  EXPECT_EQ(grapheme_column_width("\u2764\ufe0f"), 2u);
  EXPECT_EQ(grapheme_column_width("\u00a1"), 1u);
}

// An override replaces the class width in both directions: U+E000 and 'a' go from 1 to 2, U+4E00
// from 2 to 1. The one-byte 'a' takes a separate path from the multi-byte characters, so both need
// a case.
TEST(CellGraphemeWidth, Overrides) {
  auto map = std::make_shared<CellWidthMap>(CellWidthMap{{0xE000, 2}, {'a', 2}, {0x4e00, 1}});
  UnicodeVersion v{14, false, map};
  EXPECT_EQ(grapheme_column_width("\ue000", &v), 2u);
  EXPECT_EQ(grapheme_column_width("a", &v), 2u);
  EXPECT_EQ(grapheme_column_width("\u4e00", &v), 1u);
  EXPECT_EQ(Cell::new_grapheme("\ue000", {}, &v).width(), 2u);
  // An empty map changes nothing.
  UnicodeVersion empty{14, false, std::make_shared<CellWidthMap>()};
  EXPECT_EQ(grapheme_column_width("a", &empty), 1u);
}

TEST(CellWidthClass, Classes) {
  struct C {
    char32_t cp;
    WidthClass cls;
  };
  // Values below 0x10000 are read from the flat table, the others by a search through sorted runs,
  // so the list has cases on both sides. 0xD800 can be tested here because width_class takes a
  // number, not UTF-8.
  for (C c : {C{'A', WidthClass::One}, C{0x0301, WidthClass::Combining},
              C{0x0903, WidthClass::Combining}, C{0x1160, WidthClass::Combining},
              C{0xD7B0, WidthClass::Combining}, C{0x00AD, WidthClass::NonPrint},
              C{0x200B, WidthClass::NonPrint}, C{0x2028, WidthClass::NonPrint},
              C{0xD800, WidthClass::NonPrint}, C{0x0600, WidthClass::NonPrint},
              C{0xE000, WidthClass::PrivateUse}, C{0xF0000, WidthClass::PrivateUse},
              C{0x10FFFD, WidthClass::PrivateUse}, C{0xFDD0, WidthClass::NonCharacter},
              C{0xFFFF, WidthClass::NonCharacter}, C{0x10FFFF, WidthClass::NonCharacter},
              C{0x0378, WidthClass::Unassigned}, C{0xE0080, WidthClass::Unassigned},
              C{0x231A, WidthClass::WidenedIn9}, C{0x2648, WidthClass::WidenedIn9},
              C{0x1F600, WidthClass::WidenedIn9}, C{0x1F201, WidthClass::Two},
              C{0xAC00, WidthClass::Two}, C{0xFF01, WidthClass::Two},
              C{0x00A1, WidthClass::Ambiguous}, C{0xFFFD, WidthClass::Ambiguous}}) {
    EXPECT_EQ(width_class(c.cp), c.cls) << std::hex << static_cast<unsigned>(c.cp);
  }
}

TEST(CellWhiteSpace, Graphemes) {
  EXPECT_TRUE(grapheme_is_white_space(""));
  EXPECT_TRUE(grapheme_is_white_space(" "));
  // All three characters must be checked, not just the first; the empty text above passes because
  // no character fails.
  EXPECT_TRUE(grapheme_is_white_space("\t\u3000\u2029"));
  EXPECT_FALSE(grapheme_is_white_space("a"));
  EXPECT_FALSE(grapheme_is_white_space(" \u200b"));  // zero-width space is not white space
}

TEST(CellPresentation, SelectorsAndDefaults) {
  EXPECT_EQ(grapheme_presentation("A"), Presentation::Text);
  EXPECT_EQ(grapheme_presentation("\u2764"), Presentation::Text);
  EXPECT_EQ(grapheme_presentation("\u2764\ufe0f"), Presentation::Emoji);
  EXPECT_EQ(grapheme_presentation("\u231a"), Presentation::Emoji);
  // The selector is looked at before the base's own default, so U+FE0E turns a character that
  // shows as emoji by itself into text.
  EXPECT_EQ(grapheme_presentation("\u231a\ufe0e"), Presentation::Text);
  EXPECT_EQ(grapheme_presentation("\U0001f468\u200d\U0001f469"), Presentation::Emoji);
  EXPECT_EQ(Cell::new_grapheme("\u2764\ufe0f", {}).presentation(), Presentation::Emoji);
}

TEST(CellTextWidth, SumsGraphemes) {
  EXPECT_EQ(unicode_column_width(""), 0u);
  EXPECT_EQ(unicode_column_width("abc"), 3u);
  EXPECT_EQ(unicode_column_width("a\u4e00b"), 4u);
  EXPECT_EQ(unicode_column_width("e\u0301x"), 2u);
  // The joined family is one cluster capped at 2 and the exclamation mark adds 1, giving 3.
  EXPECT_EQ(unicode_column_width("\U0001f468\u200d\U0001f469\u200d\U0001f467!"), 3u);
  EXPECT_EQ(unicode_column_width("\u00a1\u00a1"), 2u);
  UnicodeVersion wide = version(14, true);
  EXPECT_EQ(unicode_column_width("\u00a1\u00a1", &wide), 4u);
  // Bytes that are not UTF-8 count as replacement characters (ambiguous width).
  EXPECT_EQ(unicode_column_width("a\xff"), 2u);
}

// The segmentation agrees with the conformance data of the Unicode database.
TEST(CellTextWidth, GraphemeBreakConformance) {
  std::ifstream in("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");
  if (!in) GTEST_SKIP() << "Unicode data not installed";
  std::size_t checked = 0;
  for (std::string line; std::getline(in, line);) {
    // Without a '#', find returns npos and the whole line is kept; a line that is only a comment
    // becomes empty and is skipped.
    line = line.substr(0, line.find('#'));
    if (line.empty()) continue;
    std::istringstream tokens(line);
    std::vector<std::string> expected;
    std::string text, current;
    for (std::string tok; tokens >> tok;) {
      // U+00F7 marks a break and U+00D7 marks none. The leading break finds current empty and adds
      // nothing, while the closing one stores the last cluster: "÷ 0020 × 0308 ÷ 0020 ÷" gives two
      // clusters.
      if (tok == "\u00f7") {
        if (!current.empty()) expected.push_back(current);
        current.clear();
      } else if (tok != "\u00d7") {
        const std::string ch = utf8::encode(static_cast<char32_t>(std::stoul(tok, nullptr, 16)));
        current += ch;
        text += ch;
      }
    }
    // Surrogates cannot be written in UTF-8.
    if (text.find("\xef\xbf\xbd") != std::string::npos) continue;
    std::vector<std::string> got;
    for_each_grapheme(text, [&](std::string_view g) { got.emplace_back(g); });
    EXPECT_EQ(got, expected) << line;
    ++checked;
  }
  // Guards against passing without comparing anything, for instance if the data file were empty.
  EXPECT_GT(checked, 500u);
}

// Segmentation asks the break rules only where the shortcut for plain
// text does not decide; the clusters must be those of the rules alone.
std::vector<std::string> clusters_by_rules(std::string_view text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The state belongs to one cluster and must start at 0 for each, as it does in BreakWalk.
    utf8proc_int32_t state = 0;
    std::size_t cur = pos;
    char32_t prev = utf8::next_lossy(text, cur);
    while (cur < text.size()) {
      // Decoding moves next, not cur, so at a break cur still stands before the character that
      // opens the next cluster.
      std::size_t next = cur;
      const char32_t c = utf8::next_lossy(text, next);
      if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                           static_cast<utf8proc_int32_t>(c), &state)) {
        break;
      }
      prev = c;
      cur = next;
    }
    out.emplace_back(text.substr(pos, cur - pos));
    pos = cur;
  }
  return out;
}

// Ideographs, kana, ASCII and everything that joins onto them: combining
// marks, the kana voicing marks, ZWJ, selectors, skin tones, regional
// indicators, Hangul jamo, prepend and spacing marks, CR LF.
const std::vector<char32_t> kJoiningAlphabet = {
    U'a', U' ', U'1', U'#', U'\r', U'\n', 0x4E00, 0x4E2D, 0x9FFF, 0x3041, 0x3093, 0x3096,
    0x3099, 0x309A, 0x0301, 0x200D, 0xFE0F, 0xFE0E, 0x20E3, 0x1F600, 0x1F469, 0x1F4BB,
    0x1F3FD, 0x1F1EF, 0x1F1F5, 0x1100, 0x1161, 0x11A8, 0xAC00, 0x0600, 0x0903, 0x0915,
    0x094D, 0xE0061, 0x2764, 0xFFFD};

std::string random_joining_text(std::mt19937& rng, std::size_t most) {
  std::string text;
  // Yields 1 to most code points, never an empty text, which the callers of clusters.back() rely
  // on; most must not be 0.
  for (std::size_t n = 1 + rng() % most; n > 0; --n) {
    text += utf8::encode(kJoiningAlphabet[rng() % kJoiningAlphabet.size()]);
  }
  return text;
}

TEST(CellGraphemes, PlainTextShortcutKeepsTheClustersOfTheRules) {
  std::mt19937 rng(5);
  for (int round = 0; round < 2000; ++round) {
    const std::string text = random_joining_text(rng, 12);
    std::vector<std::string> got;
    for_each_grapheme(text, [&](std::string_view g) { got.emplace_back(g); });
    ASSERT_EQ(got, clusters_by_rules(text)) << "round " << round;
  }
}

TEST(CellGraphemes, TheLastClusterAndWhatContinuesItAreThoseOfTheRules) {
  // A text cut in two: the last cluster of the first part, and how much of
  // the second part joins it, are what the rules give for the whole.
  std::mt19937 rng(6);
  for (int round = 0; round < 4000; ++round) {
    const std::string first = random_joining_text(rng, 10);
    const std::string second = random_joining_text(rng, 6);
    const std::vector<std::string> clusters = clusters_by_rules(first);
    const std::size_t last = first.size() - clusters.back().size();
    ASSERT_EQ(last_grapheme_start(first), last) << "round " << round;
    std::size_t whole = 0;
    // Clusters are owned strings, so they outlive the temporary joined text. Appending second
    // cannot move earlier breaks, so some cluster still starts at last.
    for (const std::string& c : clusters_by_rules(first + second)) {
      if (whole == last) {
        // With "e" before U+0301 and "x", the joined cluster has 3 bytes, less 1 gives 2. The
        // whole last cluster is passed because earlier characters matter: a regional indicator
        // joins a single one before it, but not a finished pair.
        ASSERT_EQ(grapheme_continuation_length(clusters.back(), second),
                  c.size() - clusters.back().size())
            << "round " << round;
        break;
      }
      whole += c.size();
    }
  }
}

}  // namespace
}  // namespace cell
