// Printable ASCII is written a run at a time (a lone byte in one step),
// straight into the line; on the reference paths, every byte takes the
// general path of one cluster at a time. Both must leave exactly the same
// screen, scrollback included.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "term/performer/printable-ascii.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using testing::expect_same_screens;
using testing::make_terminal;

// Colours of every kind, links, cursor moves, margins, wrap and insert
// modes, and wide cells for the ASCII to land on.
std::string random_step(std::mt19937& rng, std::size_t cols) {
  static const std::vector<std::string> steps = {
      "\r\n", "\r", "\n", "\x1b[4h", "\x1b[4l", "\x1b[?7l", "\x1b[?7h", "\x1b[?69h\x1b[3;9s",
      "\x1b[?69l", "\x1b[m", "\x1b[0m", "\x1b[1;4;7m", "\x1b[58;2;9;8;7m", "\x1b(0", "\x1b(B",
      "\x1b]8;;https://example.com/\x1b\\", "\x1b]8;;\x1b\\", "\x1b[2;5r", "\x1b[r", "\x1b[K",
      "\x1b[2@", "\x1b[3P", "\x1b[1K", "\x1b[2J", "\xe4\xb8\xad\xe6\x96\x87", "\x1b[5X"};
  switch (rng() % 6) {
    case 0: return steps[rng() % steps.size()];
    case 1: return fmt::format("\x1b[{};{}H", 1 + rng() % 7, 1 + rng() % (cols + 2));
    case 2:
      return fmt::format("\x1b[38;2;{};{};{}m\x1b[48;2;{};{};{}m", rng() % 4, rng() % 4,
                         rng() % 4, rng() % 4, rng() % 4, rng() % 4);
    case 3: return fmt::format("\x1b[38;5;{}m\x1b[48;5;{}m", rng() % 8, rng() % 8);
    case 5: {
      // Cells of their own colours, one byte each, as coloured output sends.
      std::string cells;
      for (std::size_t n = 1 + rng() % (cols + 2); n > 0; --n) {
        cells += fmt::format("\x1b[38;2;{};{};{}m\x1b[48;5;{}m", rng() % 3, rng() % 3, rng() % 3,
                             rng() % 3);
        cells += static_cast<char>(0x20 + rng() % 0x5f);
      }
      return cells;
    }
    default: {
      // Mostly short runs, as between colour changes, some a line long.
      std::string ascii(rng() % 4 == 0 ? 1 + rng() % (2 * cols) : 1 + rng() % 6, ' ');
      for (char& c : ascii) c = static_cast<char>(0x20 + rng() % 0x5f);
      return ascii;
    }
  }
}

TEST(AsciiRuns, PrintAsTheGeneralPathDoes) {
  std::mt19937 rng(5150);
  for (int round = 0; round < 80; ++round) {
    auto config = std::make_shared<testing::TestConfig>();
    // A short scrollback, so that lines leave it and are written anew.
    config->scrollback = 3;
    const std::size_t cols = 4 + rng() % 16;
    std::string bytes;
    for (int i = 0; i < 200; ++i) bytes += random_step(rng, cols);
    auto fast = make_terminal(cols, 6, true, config);
    auto general = make_terminal(cols, 6, true, config);
    fast.feed(bytes);
    general->set_reference_paths(true);
    general.feed(bytes);
    ASSERT_NO_FATAL_FAILURE(expect_same_screens(fast, general, fmt::format("round {}", round)));
  }
}

TEST(AsciiRuns, PrintAsTheGeneralPathDoesInBatchesCutAnywhere) {
  // Marks, selectors, joiners and modifiers among the text and the output
  // cut into batches anywhere: both paths join them to the same cells.
  static const std::vector<std::string> marks = {
      "\xcc\x81", "\xef\xb8\x8f", "\xf0\x9f\x8f\xbd", "\xe2\x80\x8d\xf0\x9f\x91\xa9",
      "\xe0\xa4\xbf", "\xe2\x9d\xa4", "\xf0\x9f\x91\x8d", "\xe0\xa4\x95", "\x93\xe9"};
  std::mt19937 rng(2718);
  for (int round = 0; round < 80; ++round) {
    const std::size_t cols = 4 + rng() % 16;
    std::string bytes;
    for (int i = 0; i < 200; ++i) {
      bytes += rng() % 3 == 0 ? marks[rng() % marks.size()] : random_step(rng, cols);
    }
    auto fast = make_terminal(cols, 6);
    auto general = make_terminal(cols, 6);
    general->set_reference_paths(true);
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t n = 1 + rng() % 40;
      fast.feed(std::string_view(bytes).substr(at, n));
      general.feed(std::string_view(bytes).substr(at, n));
      at += n;
    }
    ASSERT_NO_FATAL_FAILURE(expect_same_screens(fast, general, fmt::format("round {}", round)));
  }
}

// The shortcuts apply under the ASCII character set outside insert mode;
// whatever changes either in the middle of a batch (shifts, designations,
// saved cursors restored, resets, the alternate screen) is seen before the
// next text prints.
TEST(AsciiRuns, CharacterSetAndInsertChangesWithinABatchPrintAsTheGeneralPathDoes) {
  static const std::vector<std::string> changes = {
      "\x0e", "\x0f", "\x1b(0", "\x1b(B", "\x1b)0", "\x1b)B", "\x1b(A", "\x1b" "7",
      "\x1b" "8", "\x1b[s", "\x1b[u", "\x1b[4h", "\x1b[4l", "\x1b[!p", "\x1b" "c",
      "\x1b[?1049h", "\x1b[?1049l", "\x1b[?1048h", "\x1b[?1048l", "\r\n"};
  std::mt19937 rng(1848);
  for (int round = 0; round < 60; ++round) {
    const std::size_t cols = 4 + rng() % 12;
    std::string bytes;
    for (int i = 0; i < 150; ++i) {
      if (rng() % 2 == 0) {
        bytes += changes[rng() % changes.size()];
      } else {
        // Line-drawing letters among others, a few wide characters.
        std::string text(1 + rng() % 6, ' ');
        for (char& c : text) c = static_cast<char>(0x5f + rng() % 0x20);
        bytes += rng() % 8 == 0 ? text + "\xe4\xb8\xad" : text;
      }
    }
    auto fast = make_terminal(cols, 5);
    auto general = make_terminal(cols, 5);
    fast.feed(bytes);
    general->set_reference_paths(true);
    general.feed(bytes);
    ASSERT_NO_FATAL_FAILURE(expect_same_screens(fast, general, fmt::format("round {}", round)));
  }
}

TEST(AsciiRuns, WordScanFindsTheFirstByteOutsidePrintableAscii) {
  // Every byte value, alone or next to the bounds (0x1f, 0x20, 0x7e, 0x7f,
  // 0x80, 0xff), at every offset in and across eight-byte words.
  std::mt19937 rng(31337);
  const unsigned char edges[] = {0x00, 0x1f, 0x20, 0x21, 0x7e, 0x7f, 0x80, 0xfe, 0xff};
  for (int round = 0; round < 20000; ++round) {
    std::string text(rng() % 40, 'a');
    const unsigned one_in = 2 + rng() % 40;  // how rare the edge bytes are
    for (char& c : text) {
      c = static_cast<char>(rng() % one_in == 0 ? edges[rng() % sizeof(edges)]
                                                : 0x20 + rng() % 0x5f);
    }
    if (rng() % 2 == 0 && !text.empty()) text[rng() % text.size()] = static_cast<char>(rng() % 256);
    const std::size_t from = text.empty() ? 0 : rng() % (text.size() + 1);
    std::size_t expected = from;
    while (expected < text.size() && static_cast<unsigned char>(text[expected]) >= 0x20 &&
           static_cast<unsigned char>(text[expected]) < 0x7f) {
      ++expected;
    }
    ASSERT_EQ(printable_ascii_end(text, from), expected) << round;
  }
}

}  // namespace
}  // namespace term
