// Bytes applied as the parser recognises them, with SGR and other CSI values
// handed to the performer without an Action around them, leave the terminal
// exactly as the same bytes applied as a list of Actions do: cells and their
// attributes, line stamps, cursor, pen and sequence numbers.

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "escape-parser/parser/parser.h"
#include "logging/log.h"
#include "term/performer/performer.h"
#include "test-support/escape-parser/csi-param-items.h"
#include "test-support/capture-logger.h"
#include "test-support/log-level.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

std::vector<std::string> state_dump(testing::TestTerminal& t) {
  std::vector<std::string> out;
  const Screen& screen = t->active_screen();
  for (PhysRowIndex row = 0; row < screen.line_count(); ++row) out.push_back(screen.line(row).debug_string());
  out.push_back(t->cursor.debug_string());
  out.push_back(t->pen.debug_string());
  out.push_back(t->wrap_next ? "wrap next" : "no wrap next");
  out.push_back("seqno " + std::to_string(t->current_seqno()));
  out.push_back(fmt::format("margins {} {}", t->top_and_bottom_margins, t->left_and_right_margins));
  return out;
}

// The same bytes fed to one terminal as they arrive and to another as the
// parser's list of Actions, in random pieces or (without `cuts`) whole;
// fails the test at the first round whose states differ.
template <class Generate>
void expect_routes_agree(unsigned seed, int rounds, Generate&& generate, bool cuts) {
  // With the performer's debug records on, plain lists go the general way
  // to be recorded; they stay off so that the direct routes are taken.
  test_support::LogLevelGuard records_off(logging::Level::Info);
  std::mt19937 random(seed);
  for (int round = 0; round < rounds; ++round) {
    auto streamed = testing::make_terminal(20, 6);
    auto listed = testing::make_terminal(20, 6);
    escape_parser::Parser parser;
    const std::string bytes = generate(random);
    std::uniform_int_distribution<std::size_t> size(1, 40);
    for (std::size_t at = 0; at < bytes.size();) {
      const std::string_view piece =
          std::string_view(bytes).substr(at, cuts ? size(random) : bytes.size());
      at += piece.size();
      streamed.feed(piece);
      std::vector<escape_parser::Action> actions;
      parser.parse_into(piece, actions);
      listed->perform_actions(std::move(actions));
    }
    ASSERT_EQ(state_dump(streamed), state_dump(listed)) << "round " << round;
  }
}

std::string random_sgr_params(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  const char* const forms[] = {"0",          "",          "1",           "22",          "3",
                               "4",          "4:3",       "4:9",         "24",          "5",
                               "7",          "27",        "8",           "9",           "53",
                               "73",         "31",        "39",          "44",          "49",
                               "97",         "107",       "38;5;12",     "48;5;200",    "58;5;3",
                               "38;5;256",   "38;2;1;2;3", "48;2;255;0;9", "58;2;7;8;9", "38;2;1;2;300",
                               "38:2::1:2:3", "48:5:7",   "59",          "38;5",        "38;2;1",
                               "12",         "99",        "92233720368547758079", "?1", "=1",
                               "1$",         "2",         "21",          "25",          "29",
                               "90",         "100",       "38;2;0;0;0",  "48;5;0",      "0;1;4;7"};
  std::string out;
  const int n = 1 + pick(random) % 4;
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ';';
    out += forms[static_cast<std::size_t>(pick(random)) % std::size(forms)];
  }
  return out;
}

std::string random_output(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::string bytes;
  for (int i = 0; i < 60; ++i) {
    const int k = pick(random);
    if (k < 40) {
      bytes += "\x1b[" + random_sgr_params(random) + "m";
    } else if (k < 50) {
      bytes += "\x1b[" + std::to_string(pick(random) % 9) + ";" + std::to_string(pick(random) % 25) + "H";
    } else if (k < 53) {
      bytes += "\x1b[H";
    } else if (k < 56) {
      bytes += "\x1b[" + std::to_string(pick(random) % 4) + "D";
    } else if (k < 58) {
      bytes += "\x1b[" + std::to_string(pick(random) % 4) + "A";
    } else if (k < 60) {
      bytes += "\x1b]8;;http://example.test/" + std::to_string(pick(random)) + "\x1b\\";
    } else if (k < 62) {
      bytes += "\x1b]8;;\x1b\\";
    } else if (k < 85) {
      bytes += "text";
    } else if (k < 90) {
      bytes += "\xe6\x97\xa5\xe6\x9c\xac";
    } else if (k < 95) {
      bytes += "\r\n";
    } else {
      bytes += "\x1b[2K";
    }
  }
  return bytes;
}

TEST(CsiRoute, StreamedSequencesLeaveTheStateThatActionsLeave) {
  expect_routes_agree(77, 200, random_output, true);
}

// Whole buffers keep every sequence in one piece, so that each plain SGR
// list takes the direct route to the pen.
TEST(CsiRoute, WholeBuffersLeaveTheStateThatActionsLeave) {
  expect_routes_agree(78, 200, random_output, false);
}

// Cursor motion and editing in all their plain forms and the odd ones,
// under origin mode and margins, around text that wraps.
std::string random_cursor_output(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  const auto number = [&] {
    const char* const forms[] = {"", "0", "1", "2", "3", "5", "7", "19", "30", "4294967296"};
    return std::string(forms[static_cast<std::size_t>(pick(random)) % std::size(forms)]);
  };
  std::string bytes;
  for (int i = 0; i < 60; ++i) {
    const int k = pick(random);
    if (k < 45) {
      const char finals[] = "@ABCDEFGHIJKLMPSTXZ`abdefgjk";
      bytes += "\x1b[" + number();
      if (pick(random) < 40) bytes += ";" + number();
      bytes += finals[static_cast<std::size_t>(pick(random)) % (std::size(finals) - 1)];
    } else if (k < 50) {
      bytes += "\x1b[" + number() + ";" + number() + "r";
    } else if (k < 53) {
      bytes += pick(random) < 50 ? "\x1b[?6h" : "\x1b[?6l";
    } else if (k < 55) {
      bytes += pick(random) < 50 ? "\x1b[?69h" : "\x1b[?69l";
    } else if (k < 58) {
      bytes += "\x1b[" + number() + ";" + number() + "s";
    } else if (k < 60) {
      bytes += pick(random) < 50 ? "\x1b[?7h" : "\x1b[?7l";
    } else if (k < 62) {
      bytes += "\x1b[?5;2H\x1b[1:2H\x1b[2 k";
    } else if (k < 64) {
      // Input to the end of the line: a row change takes the pen's semantic type.
      bytes += "\x1b]133;I\x1b\\";
    } else if (k < 85) {
      bytes += "text and more";
    } else if (k < 90) {
      bytes += "\xe6\x97\xa5\xe6\x9c\xac";
    } else if (k < 95) {
      bytes += "\r\n";
    } else {
      bytes += "\x1b[1;31m";
    }
  }
  return bytes;
}

TEST(CsiRoute, StreamedCursorAndEditLeaveTheStateThatActionsLeave) {
  expect_routes_agree(1789, 300, random_cursor_output, true);
}

// Whole, the cursor positions take the performer's direct route.
TEST(CsiRoute, WholeCursorAndEditBuffersLeaveTheStateThatActionsLeave) {
  expect_routes_agree(1790, 300, random_cursor_output, false);
}

// The forms colourful output is made of take the direct route; the tests
// above would pass just as well if nothing did.
TEST(CsiRoute, CommonPlainFormsTakeThePerformersDirectRoute) {
  test_support::LogLevelGuard records_off(logging::Level::Info);
  struct Case {
    const char* params;
    char final_byte;
    bool direct;
  };
  const Case cases[] = {
      {"0", 'm', true},       {"", 'm', true},        {"38;5;44", 'm', true},
      {"48;2;1;2;3", 'm', true}, {"1;999", 'm', true},  {"4;21", 'H', true},
      {"", 'H', true},        {";7", 'f', true},      {"3", 'H', true},
      {"1;2;3", 'H', false},  {"4294967296", 'H', false}, {"2", 'J', false},
      {"5", 'A', false},
  };
  // Counts what is left to the general decoding, and does nothing with it.
  struct Declined final : escape_parser::PlainCsiDecoder {
    void decode_plain_csi(std::span<const escape_parser::CsiParam>, std::uint8_t) override {
      ++count;
    }
    int count = 0;
  };
  for (const Case& c : cases) {
    auto t = testing::make_terminal(20, 6);
    Performer performer(*t);
    Declined declined;
    const std::vector<escape_parser::CsiParam> items = escape_parser::testing::items_of(c.params);
    performer.plain_csi(items, static_cast<std::uint8_t>(c.final_byte), declined);
    EXPECT_EQ(declined.count == 0, c.direct) << c.params << c.final_byte;
  }
}

// With the performer's debug records on, each batch goes through the stream
// that writes them, which leaves every plain list to the parser's decoding:
// the state is the one the direct routes leave.
TEST(CsiRoute, RecordedBatchesLeaveTheStateThatUnrecordedOnesLeave) {
  test_support::CaptureLogger& logs = test_support::CaptureLogger::instance();
  std::mt19937 random(2718);
  for (int round = 0; round < 100; ++round) {
    const std::string bytes = round % 2 == 0 ? random_output(random) : random_cursor_output(random);
    auto unrecorded = testing::make_terminal(20, 6);
    auto recorded = testing::make_terminal(20, 6);
    {
      test_support::LogLevelGuard records_off(logging::Level::Info);
      unrecorded.feed(bytes);
    }
    {
      test_support::LogLevelGuard records_on(logging::Level::Debug);
      recorded.feed(bytes);
      logs.clear();
    }
    ASSERT_EQ(state_dump(unrecorded), state_dump(recorded)) << "round " << round;
  }
}

}  // namespace
}  // namespace term
