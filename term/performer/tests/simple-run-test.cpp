// Ideographs, kana and emoji faces are printed a run at a time; on the
// reference paths, every cluster takes the general path of segmentation and
// width lookup. Both must leave exactly the same screen.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cell/unicode-width.h"
#include "term/terminal/tests/test-support.h"
#include "utf8/encode.h"

namespace term {
namespace {

using testing::expect_same_screens;
using testing::make_terminal;
using utf8::encode;

// Text around the edges of the simple set, and what joins or follows it.
std::string random_text_piece(std::mt19937& rng) {
  static const std::vector<std::string> joiners = {
      "\xcc\x81",          // combining acute
      "\xe3\x82\x99",      // combining kana voiced mark
      "\xef\xb8\x8f",      // VS16
      "\xef\xb8\x8e",      // VS15
      "\xe2\x80\x8d",      // ZWJ
      "\xf0\x9f\x8f\xbd",  // skin tone
      "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",
      "\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5",  // flag
      "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb",
      "\xe2\x9d\xa4\xef\xb8\x8f",
      "\xe2\x80\xa8",  // zero-width white space
      "\xe2\x80\x8b",  // zero-width space
      "\xc3\xa9",      // é
      "\x7f",
      "\xef\xbf\xbd",
      "\xed\xa0\x80",      // a surrogate: ill-formed
      "\xe4\xb8",          // a cut sequence
      "\xf0\x9f\x98",      // a cut emoji
      "\xf0\x9f\x99\x90",  // U+1F650, just past the faces
      "\xf0\x9f\x97\xbf",  // U+1F5FF, just before them
  };
  switch (rng() % 10) {
    case 0: return encode(0x4E00 + rng() % 0x5200);   // ideographs, both ends
    case 1: return encode(0x3040 + rng() % 0x60);     // kana and their edges
    case 2: return encode(0x1F600 + rng() % 0x50);    // emoji faces
    case 3: return encode(0x3000 + rng() % 0x7000);   // around them
    case 4: return joiners[rng() % joiners.size()];
    case 5: return std::string(1 + rng() % 3, ' ');
    case 6: {
      // Short and long ASCII runs, split off from the text around them or not.
      std::string ascii(1 + rng() % 20, ' ');
      for (char& c : ascii) c = static_cast<char>(0x20 + rng() % 0x5f);
      return ascii;
    }
    default: {
      std::string run;
      for (std::size_t n = 1 + rng() % 12; n > 0; --n) {
        run += rng() % 4 == 0 ? std::string(" ") : encode(0x4E00 + rng() % 2000);
      }
      return run;
    }
  }
}

std::string random_input(std::mt19937& rng) {
  const std::vector<std::string> steps = {
      "\r\n", "\r", "\n", "\x1b[4h", "\x1b[4l", "\x1b[?7l", "\x1b[?7h", "\x1b[?69h\x1b[3;11s",
      "\x1b[?69l", "\x1b[31m", "\x1b[m", "\x1b[44m", "\x1b(0", "\x1b(B", "\x0e", "\x0f",
      "\x1b]8;;https://example.com/\x1b\\", "\x1b]8;;\x1b\\", "\x1b[2;5r", "\x1b[r", "\x1b[K",
      "\x1b[2@", "\x1b[3P", "\x1b]1337;UnicodeVersion=8\x07", "\x1b]1337;UnicodeVersion=9\x07",
      "\x1b]1337;UnicodeVersion=14\x07", "\x1b[1K", "\x1b[2J"};
  std::string bytes;
  for (int i = 0; i < 120; ++i) {
    switch (rng() % 6) {
      case 0: bytes += steps[rng() % steps.size()]; break;
      case 1: bytes += fmt::format("\x1b[{};{}H", 1 + rng() % 6, 1 + rng() % 16); break;
      default:
        for (std::size_t n = rng() % 8; n > 0; --n) bytes += random_text_piece(rng);
    }
  }
  return bytes;
}

// Feeds the bytes in pieces of random sizes, cut anywhere; each piece is a
// batch of its own, as from a pane's reader.
void feed_in_pieces(testing::TestTerminal& t, std::string_view bytes, std::mt19937& rng) {
  const std::size_t max_piece = rng() % 2 == 0 ? 64 : 4096;
  while (!bytes.empty()) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 1 + rng() % max_piece);
    t.feed(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
}

TEST(SimpleRuns, PrintAsTheGeneralPathDoes) {
  auto overrides = std::make_shared<cell::CellWidthMap>();
  (*overrides)[0x4E01] = 1;
  (*overrides)[0x1F600] = 1;
  std::mt19937 rng(20241218);
  for (int round = 0; round < 60; ++round) {
    auto config = std::make_shared<testing::TestConfig>();
    config->scrollback = 20;
    if (round % 5 == 4) config->version.cell_widths = overrides;
    if (round % 7 == 6) config->version.ambiguous_are_wide = true;
    const std::size_t cols = 8 + rng() % 12;
    auto fast = make_terminal(cols, 6, true, config);
    auto general = make_terminal(cols, 6, true, config);
    const std::string bytes = random_input(rng);
    const std::uint32_t seed = rng();
    {
      std::mt19937 pieces(seed);
      feed_in_pieces(fast, bytes, pieces);
    }
    {
      general->set_reference_paths(true);
      std::mt19937 pieces(seed);
      feed_in_pieces(general, bytes, pieces);
    }
    expect_same_screens(fast, general, fmt::format("round {}", round));
    if (HasFatalFailure()) return;
  }
}

// Feeds the bytes in one batch to a terminal on the shortcuts and to one
// on the reference paths, and compares the screens.
void expect_runs_match_general_path(std::size_t cols, std::string_view bytes,
                                    const std::string& context, std::size_t rows = 5) {
  auto fast = make_terminal(cols, rows);
  auto general = make_terminal(cols, rows);
  fast.feed(bytes);
  general->set_reference_paths(true);
  general.feed(bytes);
  expect_same_screens(fast, general, context);
}

TEST(SimpleRuns, WholeLinesOfWideTextMatchTheGeneralPath) {
  // Long runs that wrap at every width, pending wrap at the last column
  // included, in one batch each.
  std::mt19937 rng(7);
  for (std::size_t cols = 1; cols <= 12; ++cols) {
    std::string bytes;
    for (int line = 0; line < 20; ++line) {
      for (std::size_t n = rng() % 40; n > 0; --n) {
        switch (rng() % 4) {
          case 0: bytes += ' '; break;
          case 1: bytes += encode(0x1F600 + rng() % 0x50); break;
          default: bytes += encode(0x4E00 + rng() % 2000);
        }
      }
      bytes += rng() % 3 == 0 ? "\r\n" : "";
    }
    expect_runs_match_general_path(cols, bytes, fmt::format("{} columns", cols), 4);
    if (HasFatalFailure()) return;
  }
}

TEST(SimpleRuns, WideScreensMatchTheGeneralPath) {
  // Runs are scanned a word of 64 columns at a time, up to 256 columns at
  // once: lines that cross those bounds, with a character that joins the
  // one before it now and then, and texts that end one to three bytes into
  // a character.
  const std::vector<std::string> joiners = {"\xcc\x81", "\xe2\x80\x8d", "\xef\xb8\x8f",
                                            "\xf0\x9f\x8f\xbd", "\xe4\xb8", "\xf0\x9f\x98"};
  std::mt19937 rng(64);
  for (const std::size_t cols : {62, 63, 64, 65, 66, 127, 128, 129, 255, 256, 257, 258, 300, 520}) {
    std::string bytes;
    for (int line = 0; line < 12; ++line) {
      for (std::size_t n = rng() % 300; n > 0; --n) {
        switch (rng() % 16) {
          case 0: bytes += ' '; break;
          case 1: bytes += encode(0x1F600 + rng() % 0x50); break;
          case 2: bytes += encode(0x3041 + rng() % 0x56); break;
          case 3: bytes += rng() % 8 == 0 ? joiners[rng() % joiners.size()] : "  "; break;
          case 4: bytes += static_cast<char>('a' + rng() % 26); break;
          default: bytes += encode(0x4E00 + rng() % 0x5200);
        }
      }
      bytes += rng() % 4 == 0 ? "" : "\r\n";
    }
    expect_runs_match_general_path(cols, bytes, fmt::format("{} columns", cols));
    if (HasFatalFailure()) return;
  }
}

TEST(SimpleRuns, LastCharacterBeforeAJoinerAtEachColumnAroundAWordOfMarks) {
  // The character a joiner follows is left to the general path; here it
  // ends at each column around the 64th and the 128th, after narrow
  // padding of either parity, wide or narrow.
  for (const std::string& joiner :
       {std::string("\xcc\x81"), std::string("\xef\xb8\x8f"), std::string("\xef\xb8\x8e")}) {
    std::string bytes;
    for (std::size_t pad = 0; pad < 2; ++pad) {
      for (std::size_t wide = 28; wide < 35; ++wide) {
        for (const std::size_t words : {1, 2}) {
          for (const std::string& last : {encode(0x4E00), encode(0x1F600), std::string("a")}) {
            bytes += std::string(pad + 64 * (words - 1), 'x');
            for (std::size_t i = 0; i < wide; ++i) bytes += encode(0x4E01 + i);
            bytes += last + joiner + encode(0x9FA5) + "\r\n";
          }
        }
      }
    }
    expect_runs_match_general_path(200, bytes, "joiner " + joiner);
    if (HasFatalFailure()) return;
  }
}

TEST(SimpleRuns, SpacesBetweenWideCharactersAtEachColumn) {
  // One, two or three spaces between ideographs and before a joiner, an
  // emoji face, ASCII text or the end, after zero to three narrow
  // characters, on lines that wrap and lines wider than 64 columns.
  const std::vector<std::string> afters = {encode(0x4E00), "\xcc\x81", encode(0x1F600),
                                           "abcdefghij", "ab", ""};
  for (const std::size_t cols : {20, 70}) {
    std::string bytes;
    for (std::size_t pad = 0; pad < 4; ++pad) {
      for (std::size_t spaces = 1; spaces <= 3; ++spaces) {
        for (const std::string& after : afters) {
          bytes += std::string(pad, 'x');
          for (std::size_t i = 0; i < 40; ++i) {
            bytes += encode(0x4E01 + i) + std::string(1 + (i + spaces) % spaces, ' ');
          }
          bytes += std::string(spaces, ' ') + after + "\r\n";
        }
      }
    }
    expect_runs_match_general_path(cols, bytes, fmt::format("{} columns", cols));
    if (HasFatalFailure()) return;
  }
}

TEST(SimpleRuns, EmojiFacesAreClustersOfTheirOwnTwoColumnsWide) {
  // What printing them in runs relies on: each face breaks from its
  // neighbours in the run and is two columns wide from Unicode 9 on.
  const std::vector<std::string> neighbours = {" ", "a", "~", encode(0x4E00), encode(0x9FFF),
                                               encode(0x3041), encode(0x3096), encode(0x1F600)};
  for (char32_t c = 0x1F600; c <= 0x1F64F; ++c) {
    const std::string face = encode(c);
    const auto code = static_cast<std::uint32_t>(c);
    for (std::uint8_t version : {9, 14, 15}) {
      cell::UnicodeVersion v;
      v.version = version;
      EXPECT_EQ(cell::grapheme_column_width(face, &v), 2u) << std::hex << code;
    }
    cell::UnicodeVersion v8;
    v8.version = 8;
    EXPECT_EQ(cell::grapheme_column_width(face, &v8), 1u) << std::hex << code;
    for (const std::string& other : neighbours) {
      EXPECT_EQ(cell::detail::next_grapheme_length(face + other, 0), face.size()) << code;
      EXPECT_EQ(cell::detail::next_grapheme_length(other + face, 0), other.size()) << code;
    }
  }
}

}  // namespace
}  // namespace term
