/*
 * Feeds control-mode text to a Parser and checks the events, errors, log records and leftover
 * state it gives. A table runs whole inputs one byte at a time, while other tests use chunks to
 * pin how split lines, dropped events and failure texts behave. The log tests read a logger shared
 * by the whole process, so they clear it before feeding anything. The limit tests fill a line and
 * a reply to the exact maximum before adding one more byte, and so need buffers of over a hundred
 * megabytes.
 */
#include "escape-parser/tmux-cc/stream-reader.h"

#include <random>

#include <gtest/gtest.h>

#include "escape-parser/log-targets.h"
#include "escape-parser/tmux-cc/limits.h"
#include "escape-parser/tmux-cc/tests/test-support.h"
#include "test-support/capture-logger.h"

namespace escape_parser::tmux_cc {
namespace {

using testing::bytes;
using testing::kind_of;
using testing::text_of;

// Feeds `input` one byte at a time and lists what each completed line gave:
// the event's debug text, "-" for nothing, or "error: <kind>: <text>" (after
// which feeding stops).
std::vector<std::string> feed_bytes(Parser& parser, std::string_view input) {
  std::vector<std::string> out;
  for (char c : input) {
    // The result has two layers: an error, or an optional that is empty while a line or a reply is
    // unfinished.
    auto step = parser.advance_byte(static_cast<std::uint8_t>(c));
    if (!step) {
      out.push_back("error: " + kind_of(step.error()) + ": " + text_of(step.error()));
      return out;
    }
    if (*step) {
      out.push_back((*step)->debug_text());
    } else if (c == '\n') {
      // Only a line feed adds the dash, so the list has one entry per finished line and bytes in
      // the middle of a line leave no trace.
      out.push_back("-");
    }
  }
  return out;
}

struct ReaderCase {
  std::string name;
  std::string input;
  // One entry per line feed, up to and including the first error.
  std::vector<std::string> results;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << testing::name_safe(c.name); }

class ReaderLines : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderLines, GiveEventsPerLine) {
  const ReaderCase& c = GetParam();
  Parser parser;
  EXPECT_EQ(feed_bytes(parser, c.input), c.results) << c.name;
}

// Inside a reply, lines are text unless they decode as %end or %error, so a notification or a
// second %begin is kept as output. A closing marker has to repeat the opening numbers: after
// "%begin 5 7 1", "%end 5 8 1" yields nothing and discards the reply, and a later "%end 5 7 1" is
// then a plain End event. A single carriage return before the line feed is removed, and reply
// lines are stored with "\n". An invalid byte fails within a reply but is kept as a byte in
// %output outside one.
const ReaderCase kReaderCases[] = {
    {"reply",
     "%begin 5 7 1\nline one\n%end 5 7 1\n",
     {"-", "-",
      "Guarded(Guarded { error: false, timestamp: 5, number: 7, flags: 1, output: "
      "\"line one\\n\" })"}},
    {"empty reply",
     "%begin 5 7 1\n%end 5 7 1\n",
     {"-", "Guarded(Guarded { error: false, timestamp: 5, number: 7, flags: 1, output: \"\" })"}},
    {"error reply holds notifications as text",
     "%begin 5 7 1\n%output %1 x\n%error 5 7 1\n",
     {"-", "-",
      "Guarded(Guarded { error: true, timestamp: 5, number: 7, flags: 1, output: "
      "\"%output %1 x\\n\" })"}},
    {"nested begin and undecodable lines are reply text",
     "%begin 1 2 0\n%begin 3 4 0\nparse error: unknown command\n\n%end 1 2 0\n",
     {"-", "-", "-", "-",
      "Guarded(Guarded { error: false, timestamp: 1, number: 2, flags: 0, output: "
      "\"%begin 3 4 0\\nparse error: unknown command\\n\\n\" })"}},
    {"marker keywords that do not decode are reply text",
     "%begin 1 1 1\n%end 1 1\n%error 99999999999999999999 1 1\n%end 1 1 1\n",
     {"-", "-", "-",
      "Guarded(Guarded { error: false, timestamp: 1, number: 1, flags: 1, output: "
      "\"%end 1 1\\n%error 99999999999999999999 1 1\\n\" })"}},
    {"mismatched end drops the reply",
     "%begin 5 7 1\nx\n%end 5 8 1\n%end 5 7 1\n",
     {"-", "-", "-", "End { timestamp: 5, number: 7, flags: 1 }"}},
    {"mismatched error drops the reply",
     "%begin 5 7 1\n%error 6 7 1\n%window-add @1\n",
     {"-", "-", "WindowAdd { window: 1 }"}},
    {"markers outside a reply are events",
     "%end 1 2 3\n%error 1 2 3\n",
     {"End { timestamp: 1, number: 2, flags: 3 }", "Error { timestamp: 1, number: 2, flags: 3 }"}},
    {"carriage return before line feed",
     "%window-add @1\r\n%begin 1 1 1\r\nout\r\n%end 1 1 1\r\n",
     {"WindowAdd { window: 1 }", "-", "-",
      "Guarded(Guarded { error: false, timestamp: 1, number: 1, flags: 1, output: \"out\\n\" })"}},
    {"only one carriage return is removed", "%exit\r\r\n", {"error: StringErr: %exit\r"}},
    {"lone carriage return stays in the line", "a\rb\n", {"error: StringErr: a\rb"}},
    {"empty line", "\n", {"error: StringErr: "}},
    {"unknown notification ends control mode",
     "%window-add @1\n%future-notification 1\n%window-add @2\n",
     {"WindowAdd { window: 1 }", "error: StringErr: %future-notification 1"}},
    {"unrecognised line text is decoded lossily",
     "bad \xff\n",
     {"error: StringErr: bad \xEF\xBF\xBD"}},
    {"raw byte in output outside a reply",
     "%output %1 \xff\n",
     {"Output { pane: 1, text: \"\\xff\" }"}},
    {"raw byte inside a reply",
     "%begin 1 1 1\nab\xff\n",
     {"-", "error: Utf8: invalid utf-8 sequence of 1 bytes from index 2"}},
    {"cut-off character inside a reply",
     "%begin 1 1 1\nab\xE2\x82\n",
     {"-", "error: Utf8: incomplete utf-8 byte sequence from index 2"}},
    {"exit", "%exit\n", {"Exit { reason: None }"}},
};

INSTANTIATE_TEST_SUITE_P(TmuxCcLines, ReaderLines, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) {
                           std::string name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique, so two case names that differ only in
                           // punctuation would clash.
                           for (char c : info.param.name) name += std::isalnum(c) ? c : '_';
                           return name;
                         });

TEST(TmuxCcReader, FailedLineStaysBuffered) {
  Parser parser;
  ASSERT_FALSE(parser.advance_bytes("garbage\n"));
  // The seven letters of "garbage" remain, without the line feed.
  EXPECT_EQ(parser.pending_line_bytes(), 7u);

  Parser in_reply;
  ASSERT_TRUE(in_reply.advance_bytes("%begin 1 1 1\n"));
  auto bad = in_reply.advance_bytes("\xff\xfe\n");
  ASSERT_FALSE(bad);
  // A line that fails inside a reply leaves both its two bytes and the open reply in place.
  EXPECT_EQ(in_reply.pending_line_bytes(), 2u);
  EXPECT_TRUE(in_reply.collecting_reply());
}

TEST(TmuxCcReader, LineSplitAcrossChunksCompletesInTheChunkWithItsLineFeed) {
  Parser parser;
  auto first = parser.advance_bytes("%window-add @1\n%window-cl");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ((*first)[0], TmuxEvent(WindowAdd{1}));
  auto second = parser.advance_bytes("ose @1\n");
  ASSERT_TRUE(second);
  ASSERT_EQ(second->size(), 1u);
  EXPECT_EQ((*second)[0], TmuxEvent(WindowClose{1}));
  // An empty chunk is a success with no events, even between two lines.
  auto nothing = parser.advance_bytes("");
  ASSERT_TRUE(nothing);
  EXPECT_TRUE(nothing->empty());
}

TEST(TmuxCcReader, FailureTextIsTheLineAndTheRestOfTheChunk) {
  Parser parser;
  // The %exit event was decoded before the failure and is lost: the result carries only the error,
  // whose text starts at the failing line.
  auto result = parser.advance_bytes("%exit\nhello\nrest");
  ASSERT_FALSE(result);
  EXPECT_EQ(kind_of(result.error()), "StringErr");
  EXPECT_EQ(text_of(result.error()), "hello\nrest");

  Parser empty_line;
  auto empty = empty_line.advance_bytes("\nabc\xff");
  ASSERT_FALSE(empty);
  // The failed line is empty, so the text starts with its line feed. The rest of the chunk is
  // decoded lossily, which turns 0xFF into U+FFFD.
  EXPECT_EQ(text_of(empty.error()), "\nabc\xEF\xBF\xBD");

  // The whole buffered line is in the text, whichever chunk brought its start.
  Parser split;
  ASSERT_TRUE(split.advance_bytes("gar"));
  auto later = split.advance_bytes("bage\nmore");
  ASSERT_FALSE(later);
  EXPECT_EQ(text_of(later.error()), "garbage\nmore");

  Parser in_reply;
  ASSERT_TRUE(in_reply.advance_bytes("%begin 1 1 1\n"));
  auto utf8 = in_reply.advance_bytes("x\xff\ny");
  ASSERT_FALSE(utf8);
  // Feeding single bytes reports this failure as Utf8. The chunk call wraps it in a StringErr made
  // of the error's text and the chunk from the failing byte on, here the line feed and "y".
  EXPECT_EQ(kind_of(utf8.error()), "StringErr");
  EXPECT_EQ(text_of(utf8.error()), "invalid utf-8 sequence of 1 bytes from index 1\ny");
}

// A transcript like tmux writes, fed in random pieces, gives the same events
// as fed a byte at a time.
TEST(TmuxCcReader, ChunkingDoesNotChangeTheEvents) {
  const std::string transcript =
      "%begin 1797534093 260 0\r\n%end 1797534093 260 0\r\n%window-add @0\r\n"
      "%sessions-changed\r\n%session-changed $0 0\r\n"
      "%output %0 \\033[?2004hroot@vm:/tmp# \r\n"
      "%begin 1797534097 275 1\r\n0: bash- (1 panes) [80x24] [layout b25d,80x24,0,0,0] @0\r\n"
      "%end 1797534097 275 1\r\n"
      "%layout-change @1 020a,80x24,0,0{40x24,0,0,1,39x24,41,0,2} "
      "020a,80x24,0,0{40x24,0,0,1,39x24,41,0,2} *\r\n"
      "%output %3 \\001\xff\\015\\012\r\n%begin 1 2 1\r\nparse error\r\n%error 1 2 1\r\n%exit\r\n";

  std::vector<TmuxEvent> expected;
  Parser bytewise;
  for (char c : transcript) {
    auto step = bytewise.advance_byte(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(step) << text_of(step.error());
    if (*step) expected.push_back(std::move(**step));
  }
  // Each of the three replies counts as one event, and the seven notifications outside them bring
  // the total to ten. The check keeps the comparison below from passing on two lists that are both
  // too short.
  ASSERT_EQ(expected.size(), 10u);

  // A fixed seed makes the same cuts on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    Parser chunked;
    std::vector<TmuxEvent> got;
    std::size_t at = 0;
    while (at < transcript.size()) {
      // Sizes run from 0 to 39, so empty chunks are tried too. They leave the position unchanged
      // and the loop goes on with the next draw.
      const std::size_t n = std::min<std::size_t>(random() % 40, transcript.size() - at);
      auto events = chunked.advance_bytes(std::string_view(transcript).substr(at, n));
      ASSERT_TRUE(events) << text_of(events.error());
      for (auto& e : *events) got.push_back(std::move(e));
      at += n;
    }
    EXPECT_EQ(got, expected) << "round " << round;
  }
}

TEST(TmuxCcReaderLog, UnrecognisedLineIsLoggedWithItsFirstBytesOnly) {
  test_support::CaptureLogger& log = test_support::CaptureLogger::instance();
  log.clear();
  Parser parser;
  const std::string line = "%secret " + std::string(1000, 'a');
  auto result = parser.advance_bytes(line + "\n");
  ASSERT_FALSE(result);
  // The error carries the full line, since it can be shown as output; only the log record is
  // shortened.
  EXPECT_EQ(text_of(result.error()), line + "\n");

  const auto records = log.records_for(kTmuxCcLogTarget);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Error);
  EXPECT_EQ(records[0].target, "corvane_escape_parser::tmux_cc");
  const std::string& message = records[0].message;
  EXPECT_TRUE(message.starts_with("Unrecognized tmux cc line: expected ")) << message;
  // The log shows 256 bytes of the line: the 8 of "%secret " and 248 letters. The total in
  // brackets is 8 + 1000 = 1008.
  EXPECT_NE(message.find("\"%secret " + std::string(248, 'a') + "\"... (1008 bytes)"),
            std::string::npos)
      << message;
  // One letter more than the cut allows must not appear anywhere in the message.
  EXPECT_EQ(message.find(std::string(249, 'a')), std::string::npos) << message;
}

TEST(TmuxCcReaderLog, MismatchedMarkerIsLoggedWithTheReplyCut) {
  test_support::CaptureLogger& log = test_support::CaptureLogger::instance();
  log.clear();
  Parser parser;
  auto result = parser.advance_bytes("%begin 5 7 1\nshort\n%end 5 8 1\n%begin 1 1 1\n" +
                                     std::string(300, 'b') + "\n%error 1 1 2\n");
  // Mismatched markers are logged and their replies dropped, but control mode goes on, so the call
  // succeeds with no events.
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->empty());

  const auto records = log.records_for(kTmuxCcLogTarget);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message,
            "mismatched %end; expected Guarded { error: false, timestamp: 5, number: 7, flags: 1, "
            "output: \"short\\n\" } but got %end 5 8 1");
  // Here only the flags differ, 1 against 2, which is enough for a mismatch. The output is 300
  // letters and a line feed, 301 bytes, of which the first 256 are logged. The reply still shows
  // error: false because the %error marker was not accepted.
  EXPECT_EQ(records[1].message,
            "mismatched %error; expected Guarded { error: false, timestamp: 1, number: 1, flags: "
            "1, output: \"" +
                std::string(256, 'b') + "\" } (301 bytes of output) but got %error 1 1 2");
}

TEST(TmuxCcReaderLimits, LineLongerThanTheLimitEndsControlMode) {
  test_support::CaptureLogger& log = test_support::CaptureLogger::instance();
  log.clear();
  Parser parser;
  // Long enough for both parts of the test: the first takes a slice of it, and the second uses all
  // of it plus eight more bytes.
  const std::string filler(kMaxLineBytes - 8, 'x');
  ASSERT_TRUE(parser.advance_bytes("%output %1 "));
  ASSERT_TRUE(parser.advance_bytes(std::string_view(filler).substr(0, 3)));  // 14 bytes so far
  // Up to the limit exactly is fine.
  auto full = parser.advance_bytes(std::string_view(filler).substr(0, kMaxLineBytes - 14));
  ASSERT_TRUE(full);
  EXPECT_EQ(parser.pending_line_bytes(), kMaxLineBytes);

  auto over = parser.advance_bytes("yz\n%exit\n");
  ASSERT_FALSE(over);
  EXPECT_EQ(kind_of(over.error()), "StringErr");
  // The text resumes at "y", the first byte over the limit, after a carriage return and line feed
  // that set it apart from the message. The %exit behind it is returned as text and not decoded.
  EXPECT_EQ(text_of(over.error()), "tmux control-mode line exceeds 134217728 bytes\r\nyz\n%exit\n");
  EXPECT_EQ(parser.pending_line_bytes(), 0u);  // what was gathered is freed

  {
    const auto records = log.records_for(kTmuxCcLogTarget);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, logging::Level::Warn);
  }

  // The byte-at-a-time path has the same bound.
  Parser bytewise;
  ASSERT_TRUE(bytewise.advance_bytes(std::string_view(filler).substr(0, kMaxLineBytes - 8)));
  // The filler has 8 bytes fewer than the limit, so these eight reach it exactly and the next
  // single byte is the first to fail.
  ASSERT_TRUE(bytewise.advance_bytes("12345678"));
  auto byte = bytewise.advance_byte('9');
  ASSERT_FALSE(byte);
  // A single byte has no rest of a chunk to append, so the message stands alone.
  EXPECT_EQ(text_of(byte.error()), "tmux control-mode line exceeds 134217728 bytes");
}

TEST(TmuxCcReaderLimits, ReplyLongerThanTheLimitEndsControlMode) {
  Parser parser;
  ASSERT_TRUE(parser.advance_bytes("%begin 1 1 1\n"));
  // Two lines that fill the reply to the limit exactly.
  const std::string half(kMaxBlockOutputBytes / 2 - 1, 'r');
  for (int i = 0; i < 2; ++i) {
    auto step = parser.advance_bytes(half + "\n");
    ASSERT_TRUE(step) << text_of(step.error());
  }
  EXPECT_TRUE(parser.collecting_reply());
  auto over = parser.advance_bytes("x\nafter");
  ASSERT_FALSE(over);
  // "x" is accepted into the line buffer, and the failure comes at its line feed, when the line
  // would join the reply. The remaining text therefore starts with that line feed and lacks the
  // "x".
  EXPECT_EQ(text_of(over.error()), "tmux control-mode reply exceeds 134217728 bytes\r\n\nafter");
  // Unlike a line with invalid UTF-8, an overflow discards the reply.
  EXPECT_FALSE(parser.collecting_reply());
}

}  // namespace
}  // namespace escape_parser::tmux_cc
