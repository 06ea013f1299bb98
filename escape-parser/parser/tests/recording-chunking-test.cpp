// Output captured from real programs gives the same actions however it is
// cut into calls: in one piece, a byte at a time, or in random pieces.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <sstream>

#include <gtest/gtest.h>

#include "escape-parser/parser/parser.h"
#include "escape-parser/parser/tests/parser-test-support.h"

namespace escape_parser {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

std::vector<fs::path> recordings() {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(fs::path(TONDREL_TEST_DATA_DIR) / "recordings")) {
    if (entry.path().extension() == ".out") out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Feeds the pieces given by `sizes` (repeated as needed) through a
// CollectingActor.
std::vector<Action> collect_in_pieces(std::string_view bytes, const std::vector<std::size_t>& sizes) {
  Parser parser;
  CollectingActor collector;
  std::size_t at = 0;
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    const std::size_t n = std::min(sizes[i % sizes.size()], bytes.size() - at);
    parser.parse(bytes.substr(at, n), collector);
    at += n;
  }
  return testing::normalised(collector.take());
}

void expect_same_stream(const std::vector<Action>& expected, const std::vector<Action>& got,
                        const std::string& how) {
  const std::size_t n = std::min(expected.size(), got.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!(expected[i] == got[i])) {
      ADD_FAILURE() << how << ": action " << i << " differs: " << expected[i].debug_string()
                    << " vs " << got[i].debug_string();
      return;
    }
  }
  EXPECT_EQ(expected.size(), got.size()) << how;
}

TEST(Recordings, ThereAreSome) { EXPECT_GE(recordings().size(), 6u); }

TEST(Recordings, ChunkingDoesNotChangeTheActions) {
  for (const fs::path& path : recordings()) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = read_file(path);
    ASSERT_FALSE(bytes.empty());

    const auto whole = collect_in_pieces(bytes, {bytes.size()});
    std::size_t escapes = 0;
    for (const Action& a : whole) escapes += a.as_csi() || a.as_esc() || a.as_device_control();
    EXPECT_GT(escapes, 5u);

    expect_same_stream(whole, collect_in_pieces(bytes, {1}), "byte by byte");
    std::mt19937 random(static_cast<unsigned>(bytes.size()));
    for (int round = 0; round < 20; ++round) {
      std::vector<std::size_t> sizes(64);
      std::uniform_int_distribution<std::size_t> size(1, round < 10 ? 8 : 300);
      for (auto& s : sizes) s = size(random);
      expect_same_stream(whole, collect_in_pieces(bytes, sizes), "random pieces, round " + std::to_string(round));
    }

    // The callback and appending forms give the same stream.
    Parser callback_parser;
    CollectingActor via_push;
    callback_parser.parse(bytes, [&](Action a) { via_push.push(std::move(a)); });
    expect_same_stream(whole, testing::normalised(via_push.take()), "callback form");
    expect_same_stream(whole, testing::normalised(testing::parse_plain(bytes)), "appending form");
  }
}

// Streams of random picks from `pieces` give the same actions in one piece,
// byte by byte and in random pieces.
void expect_any_cut_alike(std::span<const std::string_view> pieces, unsigned seed,
                          std::size_t max_cut = 24) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  for (int stream = 0; stream < 300; ++stream) {
    std::string bytes;
    const int n = 1 + stream % 40;
    for (int i = 0; i < n; ++i) bytes += pieces[pick(random)];
    SCOPED_TRACE("stream " + std::to_string(stream));
    const auto whole = collect_in_pieces(bytes, {bytes.size()});
    expect_same_stream(whole, collect_in_pieces(bytes, {1}), "byte by byte");
    std::vector<std::size_t> sizes(16);
    std::uniform_int_distribution<std::size_t> size(1, max_cut);
    for (auto& s : sizes) s = size(random);
    expect_same_stream(whole, collect_in_pieces(bytes, sizes), "random pieces");
    if (::testing::Test::HasFailure()) return;
  }
}

// The parser looks ahead for the bytes that may open a DCS header (ESC P,
// the C1 DCS byte and its UTF-8 form) to notice control mode at once. Streams
// mixing those bytes, their halves and lookalikes with ordinary sequences must
// give the same actions in one piece as byte by byte.
TEST(Recordings, DeviceControlLeadsAreFoundWhereverTheySit) {
  const std::string_view pieces[] = {
      "\x1bP1000p",      "%begin 1 1 0\r\n%end 1 1 0\r\n", "%exit\r\n", "\x1b\\",
      "\x1bPq#0~~\x1b\\", "\x1bP$qm\x1b\\",  "\xc2\x90",      "\x90",      "\x9c",
      "P",              "\x1b",              "\xc2",         "\x1b[2;5H", "\x1b[38;5;9m",
      "\x1b[0m",         "abcPQ",            "\xc3\xa9",     "\r\n",      "\x1b]0;tP\x07"};
  expect_any_cut_alike(pieces, 99);
}

// 0x90 is also a continuation byte of much CJK and emoji text. Inside a
// well-formed character it is text wherever the machine decodes text (the
// ground and OSC states), and a DCS start anywhere it is not: after a stray
// lead, inside an ill-formed sequence, in an escape or CSI sequence; there
// a header that follows starts control mode.
TEST(Recordings, ContinuationBytesThatLookLikeDcsStayText) {
  const std::string_view pieces[] = {
      "\xe5\x90\x88",     "\xe4\xb8\x90",  "\xf0\x9f\x98\x90", "\xf0\x90\x80\x80",
      "\xd0\x90",         "\xe5\x90",      "\xe4",            "\xf0\x9f",
      "\xe0\x90\x80",     "\xed\x90\x80",  "\x90",            "\xc2\x90",
      "\xc2",             "\x1b",          "\x1b[",           "\x1b]0;",
      "\x07",             "\x1bP1000p",    "%exit\r\n",       "\x1b\\",
      "\x1bPq#0~~\x1b\\",  "\x1b_G",        "\x9c",            "\xc3\xa9",
      "ab",               "\r\n",          "\x1b[31m",         "\xe3\x81\x90",
      "1000p",            "1000p",          "%begin 1 1 0\r\n%end 1 1 0\r\n"};
  expect_any_cut_alike(pieces, 7);
}

// Text is scanned many bytes at a time: long lines of CJK, emoji and ASCII
// with the bytes that end text (controls, C1 controls, 0x90, stray and
// cut sequences) at every distance from where a run starts.
TEST(Recordings, LongLinesWithFaultsAnywhereGiveTheSameActions) {
  const std::string_view pieces[] = {
      "\xe4\xb8\xad\xe6\x96\x87\xe3\x81\x82\xea\xb0\x80\xef\xbd\x81\xe4\xb8\x80\xe5\x90\x88",
      "\xf0\x9f\x98\x80\xf0\x9f\x98\x90\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
      "The quick brown fox jumps over the lazy dog, ",
      "\xc3\xa9\xc2\xa0\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf",
      "\x90",     "\xc2\x90", "\xc2\x85", "\xe5\x90",      "\xf0\x9f", "\xed\xa0\x80", "\xff",
      "\r\n",     "\t",       "\x1b[31m", "\x1b[m",        "\x1b]0;t\x07",     " ",          "x"};
  expect_any_cut_alike(pieces, 32, 80);
}

TEST(Recordings, TmuxControlModeSessionEndsInOrdinaryOutput) {
  const std::string bytes =
      read_file(fs::path(TONDREL_TEST_DATA_DIR) / "recordings" / "tmux-control-mode.out");
  Parser parser;
  CollectingActor collector;
  parser.parse(bytes, collector);
  EXPECT_FALSE(parser.in_control_mode());
  const auto actions = testing::normalised(collector.take());

  std::size_t events = 0;
  bool exit_event = false;
  for (const Action& a : actions) {
    const DeviceControlMode* mode = a.as_device_control();
    if (mode == nullptr || mode->as_tmux_events() == nullptr) continue;
    events += mode->as_tmux_events()->size();
    for (const TmuxEvent& e : *mode->as_tmux_events()) exit_event |= e.kind_name() == "Exit";
  }
  EXPECT_GE(events, 8u);
  EXPECT_TRUE(exit_event);
  // The shell's prompt after tmux shows, without a line feed after it.
  ASSERT_FALSE(actions.empty());
  ASSERT_NE(actions.back().as_print_string(), nullptr) << actions.back().debug_string();
  EXPECT_EQ(actions.back().as_print_string()->text, "$ ");
}

}  // namespace
}  // namespace escape_parser
