// The bulk write of simple characters against the grapheme-by-grapheme one
// it stands for.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "surface/line/clustered-line.h"
#include "surface/line/line.h"
#include "surface/line/simple-run.h"
#include "surface/line/tests/line-test-support.h"

namespace surface {
namespace {

// Holds the first and last character of each simple range (space and ~, U+4E00 and U+9FFF, U+3041
// and U+3096, U+1F600 and U+1F64F) plus one plain letter, so random runs mix byte lengths and
// widths and touch the limits of the ranges.
const std::vector<std::string>& simple_chars() {
  static const std::vector<std::string> chars = {" ",
                                                 "a",
                                                 "~",
                                                 "\xe4\xb8\x80" /* 一 */,
                                                 "\xe9\xbf\xbf" /* U+9FFF */,
                                                 "\xe3\x81\x81" /* ぁ */,
                                                 "\xe3\x82\x96" /* ゖ */,
                                                 "\xf0\x9f\x98\x80" /* U+1F600 */,
                                                 "\xf0\x9f\x99\x8f" /* U+1F64F */};
  return chars;
}

// The count is in characters, from 0 up to and including max_chars, so empty runs are drawn too
// and a run of 30 wide characters takes 60 columns.
std::string random_run(std::mt19937& rng, std::size_t max_chars) {
  std::string run;
  for (std::size_t n = rng() % (max_chars + 1); n > 0; --n) {
    run += simple_chars()[rng() % simple_chars().size()];
  }
  return run;
}

// Steps from lead byte to lead byte without looking at the bytes between, so the run must consist
// of whole simple characters. "a", U+4E00 and "b" give 1 + 2 + 1 = 4.
std::size_t columns_of(std::string_view run) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < run.size();
       i += simple_char_length(static_cast<unsigned char>(run[i]))) {
    columns += simple_char_width(static_cast<unsigned char>(run[i]));
  }
  return columns;
}

// push_simple_run for as many columns as one call takes at a time.
void push_in_pieces(ClusteredLine& line, std::string_view run, const cell::CellAttributes& attrs) {
  while (!run.empty()) {
    std::size_t bytes = 0;
    std::size_t columns = 0;
    while (bytes < run.size()) {
      const auto lead = static_cast<unsigned char>(run[bytes]);
      // Ends the piece before a character that would cross the limit: with kColumns - 1 columns
      // taken, a wide one would make kColumns + 1, so it opens the next piece. The outer loop
      // moves on only because an empty piece has room for at least one character.
      if (columns + simple_char_width(lead) > WideMarks::kColumns) break;
      columns += simple_char_width(lead);
      bytes += simple_char_length(lead);
    }
    // The cut falls between characters, and the marks are taken from the piece alone, so they
    // count columns from the start of the piece and not of the whole run.
    const std::string_view piece = run.substr(0, bytes);
    line.push_simple_run(piece, columns, wide_marks_of(piece), attrs);
    run.remove_prefix(bytes);
  }
}

// Builds the starting line with bulk writes of its own, at seqno 2, which stays below the 9 used
// by the writes under test.
Line random_run_line(std::mt19937& rng) {
  return testing::random_line(rng, 40, [&](Line& line, std::size_t x) {
    const std::string run = random_run(rng, 30);
    line.write_simple_run(x, run, columns_of(run), wide_marks_of(run), testing::random_attrs(rng),
                          2);
  });
}

// write_grapheme for each character of the run.
void write_each(Line& line, std::size_t x, std::string_view run, const cell::CellAttributes& attrs,
                std::uint64_t seqno) {
  // x moves by the width of the character and the view by its byte length; mixing the two up would
  // put the character after U+4E00 three columns on instead of two.
  while (!run.empty()) {
    const auto lead = static_cast<unsigned char>(run[0]);
    const std::size_t n = simple_char_length(lead);
    line.write_grapheme(x, run.substr(0, n), simple_char_width(lead), attrs, seqno);
    x += simple_char_width(lead);
    run.remove_prefix(n);
  }
}

TEST(LineSimpleRunTest, MatchesWritingEachCharacterAsAGrapheme) {
  std::mt19937 rng(20241218);
  for (int round = 0; round < 4000; ++round) {
    const Line start = random_run_line(rng);
    // Reaches up to five columns past the end of the line, so some writes have to fill a gap
    // before their first character.
    const std::size_t x = rng() % (start.len() + 6);
    const std::string run = random_run(rng, 90);  // long enough to cross a bit-set block
    const cell::CellAttributes attrs = testing::random_attrs(rng);

    // Both sides start from clones of one line and write at the same seqno, because equality also
    // covers the seqno, the flags and the form of storage.
    Line bulk = start.clone();
    bulk.write_simple_run(x, run, columns_of(run), wide_marks_of(run), attrs, 9);
    Line by_char = start.clone();
    write_each(by_char, x, run, attrs, 9);
    ASSERT_EQ(bulk, by_char) << "round " << round << " x=" << x << " run=\"" << run << "\"\n"
                             << start.debug_string();
    // zones() returns the zones already held without computing them, so this compares what the two
    // ways of writing leave in that cache.
    ASSERT_EQ(bulk.zones(), by_char.zones());
  }
}

TEST(LineSimpleRunTest, EmptyRunChangesNothing) {
  Line line = testing::clustered_line("abc", 1);
  const Line before = line.clone();
  // The seqno passed is higher than that of the line, so an empty run that raised it, or that
  // expanded the compressed storage, would make the lines differ.
  line.write_simple_run(1, "", 0, WideMarks{}, testing::fg(1), 5);
  EXPECT_EQ(line, before);
}

TEST(ClusteredLineSimpleRunTest, KeepsTheClusterWidthBound) {
  // Runs that cross the 16-bit width of one cluster, after a run of equal
  // and of different attributes, ending on a narrow and on a wide character.
  const std::string wide = "\xe4\xb8\x80";
  for (const cell::CellAttributes& attrs : {cell::CellAttributes::blank(), testing::fg(4)}) {
    for (const std::string& last : {std::string("x"), wide}) {
      ClusteredLine bulk;
      ClusteredLine by_char;
      // Leaves four columns below the 65535 a cluster can count. With equal attributes two wide
      // characters fill it exactly; a fresh cluster holds 32767 of them, 65534 columns, and one
      // more would make 65536.
      for (int i = 0; i < 65531; ++i) {
        bulk.push_grapheme("x", 1, cell::CellAttributes::blank());
        by_char.push_grapheme("x", 1, cell::CellAttributes::blank());
      }
      std::string run;
      // 80000 columns pass the bound even when different attributes make the run start in a
      // cluster of its own.
      for (int i = 0; i < 40000; ++i) run += wide;
      run += last;
      push_in_pieces(bulk, run, attrs);
      for (std::size_t i = 0; i < run.size();) {
        const auto lead = static_cast<unsigned char>(run[i]);
        by_char.push_grapheme(std::string_view(run).substr(i, simple_char_length(lead)),
                              simple_char_width(lead), attrs);
        i += simple_char_length(lead);
      }
      EXPECT_EQ(bulk, by_char);
      EXPECT_EQ(bulk.clusters(), by_char.clusters());
      EXPECT_EQ(bulk.last_cell_width(), by_char.last_cell_width());
    }
  }
}

// The marks come a word of 64 columns at a time, to any column of the
// line: wide characters that start or end about such a boundary, after
// narrow ones that fill the columns.
TEST(ClusteredLineSimpleRunTest, MarksWideColumnsAroundEachWordOfBytes) {
  const std::string wide = "\xe4\xb8\x80";
  const std::string emoji = "\xf0\x9f\x98\x80";
  // The first wide character starts at run column narrow and line column start + narrow. With
  // narrow 63 and start 0 it covers columns 63 and 64; with narrow 60 and start 3 it does so in
  // the line only, as in the run it covers 60 and 61.
  for (std::size_t narrow = 56; narrow < 72; ++narrow) {
    for (const std::string& middle : {wide, emoji, wide + emoji + wide}) {
      for (const std::size_t start : {std::size_t{0}, std::size_t{3}, std::size_t{63}}) {
        const std::string run = std::string(narrow, 'n') + middle + "x" + middle + emoji;
        ClusteredLine bulk;
        ClusteredLine by_char;
        for (std::size_t i = 0; i < start; ++i) {
          bulk.push_grapheme("a", 1, testing::fg(1));
          by_char.push_grapheme("a", 1, testing::fg(1));
        }
        bulk.push_simple_run(run, columns_of(run), wide_marks_of(run), testing::fg(1));
        for (std::size_t i = 0; i < run.size();) {
          const auto lead = static_cast<unsigned char>(run[i]);
          by_char.push_grapheme(std::string_view(run).substr(i, simple_char_length(lead)),
                                simple_char_width(lead), testing::fg(1));
          i += simple_char_length(lead);
        }
        ASSERT_EQ(bulk, by_char) << "narrow " << narrow << " start " << start;
        // Every run here has a wide character, so the set must exist; stopping here keeps the next
        // check from reading through a null pointer.
        ASSERT_NE(bulk.is_double_wide(), nullptr);
        ASSERT_EQ(bulk.is_double_wide()->ones(), by_char.is_double_wide()->ones())
            << "narrow " << narrow << " start " << start;
      }
    }
  }
}

// "a" takes column 0, U+4E00 1 and 2, the space 3, "b" 4 and the emoji 5 and 6. Only the first
// column of a wide character is marked, hence 1 and 5 in a line of 7 columns, and equal attributes
// keep it all in one cluster.
TEST(ClusteredLineSimpleRunTest, MarksEachWideColumn) {
  ClusteredLine line;
  line.push_grapheme("a", 1, testing::fg(1));
  const std::string run = "\xe4\xb8\x80 b\xf0\x9f\x98\x80";
  line.push_simple_run(run, columns_of(run), wide_marks_of(run), testing::fg(1));
  ASSERT_NE(line.is_double_wide(), nullptr);
  EXPECT_EQ(line.is_double_wide()->ones(), (std::vector<std::size_t>{1, 5}));
  EXPECT_EQ(line.len(), 7u);
  EXPECT_EQ(line.last_cell_width(), 2u);
  EXPECT_EQ(line.clusters().size(), 1u);
}

}  // namespace
}  // namespace surface
