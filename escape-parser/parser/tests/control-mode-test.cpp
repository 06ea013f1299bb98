// tmux control mode: the switch at DCS 1000 p, the events, and the way back
// to ordinary output when the reader meets a line that is not its own.

#include <gtest/gtest.h>

#include "escape-parser/parser/parser.h"
#include "escape-parser/parser/tests/parser-test-support.h"

namespace escape_parser {
namespace {

using testing::debug_strings;
using testing::parse_collected;
using testing::parse_plain;

using Strings = std::vector<std::string>;

// ESC P opens the DCS, 1000 is its only parameter and 'p' its final byte, so control mode is on as
// soon as the last character is read.
constexpr std::string_view kStart = "\x1bP1000p";
const std::string kEnter =
    "DeviceControl(Enter(EnterDeviceControlMode(params: [1000], intermediates: [], byte: 'p' "
    "0x70, ignored_extra_intermediates=false)))";

// The events of TmuxEvents actions as text, "[]" for an empty list.
Strings describe(const std::vector<Action>& actions) {
  Strings out;
  for (const Action& a : actions) {
    const DeviceControlMode* mode = a.as_device_control();
    // The pointer is null for actions of other kinds and for device control actions without tmux
    // events; those fall back to their ordinary debug text.
    const auto* events = mode ? mode->as_tmux_events() : nullptr;
    if (events == nullptr) {
      out.push_back(a.debug_string());
      continue;
    }
    std::string text = "[";
    // The text starts as "[", one character long, so a length above 1 means an event is already
    // there and a comma is due.
    for (const TmuxEvent& e : *events) text += (text.size() > 1 ? ", " : "") + e.debug_text();
    out.push_back(text + "]");
  }
  return out;
}

TEST(ControlMode, StartsOnlyForTheSingleParameter1000) {
  Parser parser;
  EXPECT_EQ(describe(parse_plain(parser, kStart)), Strings{kEnter});
  EXPECT_TRUE(parser.in_control_mode());

  Parser two;
  parse_plain(two, "\x1bP2p");
  EXPECT_FALSE(two.in_control_mode());
  Parser three_entries;
  // 1000 in first place is not enough: a second parameter keeps the parser in ordinary DCS
  // handling.
  parse_plain(three_entries, "\x1bP1000;1p");
  EXPECT_FALSE(three_entries.in_control_mode());
}

TEST(ControlMode, LaterCallsGiveExactlyOneActionWithTheirEvents) {
  Parser parser;
  parse_plain(parser, kStart);
  // The line has no line feed yet, so the call yields an action with no events and the parser
  // keeps "%window-ad" for the next call.
  EXPECT_EQ(describe(parse_plain(parser, "%window-ad")), Strings{"[]"});
  // "d @1" completes the kept line, the second line is whole, and both events share one action.
  // "%sess" waits in its turn.
  EXPECT_EQ(describe(parse_plain(parser, "d @1\n%window-close @1\n%sess")),
            Strings{"[WindowAdd { window: 1 }, WindowClose { window: 1 }]"});
  // Even a call without bytes yields its one action, so a caller can't take an action as a sign
  // that an event arrived.
  EXPECT_EQ(describe(parse_plain(parser, "")), Strings{"[]"});
  EXPECT_TRUE(parser.in_control_mode());
}

TEST(ControlMode, RestOfTheStartingCallGivesOneActionPerEvent) {
  Parser parser;
  // In the call that also holds the DCS header, each event gets an action of its own, and the
  // unfinished "%exi" gives no empty list. The next call completes it with "t" and a line feed.
  EXPECT_EQ(describe(parse_plain(parser, std::string(kStart) + "%window-add @1\n%window-add @2\n%exi")),
            (Strings{kEnter, "[WindowAdd { window: 1 }]", "[WindowAdd { window: 2 }]"}));
  EXPECT_EQ(describe(parse_plain(parser, "t\n")), Strings{"[Exit { reason: None }]"});
}

TEST(ControlMode, BytesThatAreNotUtf8OrAreControlsStillReachTheReader) {
  // Inside control mode the state machine is not consulted, so an ESC or a
  // C1 byte in tmux's output does not end the DCS.
  Parser parser;
  const auto actions =
      parse_plain(parser, std::string(kStart) + "%window-renamed @1 \xE2\x82\xAC\x9c\n");
  // One action enters control mode and one carries the rename. In the name the euro sign survives
  // and the lone 0x9c byte becomes U+FFFD, the replacement character.
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(describe(actions)[1], "[WindowRenamed { window: 1, name: \"\xE2\x82\xAC\xEF\xBF\xBD\" }]")
      << describe(actions)[1];
}

TEST(ControlMode, UnrecognisedLineEndsControlModeAndShowsAsOutput) {
  Parser parser;
  parse_plain(parser, kStart);
  const auto actions = parse_collected(parser, "garbage\nhello");
  // The exit action comes first, so the refused line and all that follows are read as ordinary
  // output. The line keeps its line feed, and no byte of it is lost.
  EXPECT_EQ(describe(actions),
            (Strings{"DeviceControl(Exit)", "PrintString(\"garbage\")", "Control(LineFeed)",
                     "PrintString(\"hello\")"}));
  EXPECT_FALSE(parser.in_control_mode());
  // And output goes on as usual.
  EXPECT_EQ(describe(parse_plain(parser, "\x1b[m")), Strings{"CSI(Sgr(Reset))"});
}

TEST(ControlMode, ALineThatStartsLikeANotificationButFailsShowsAsOutput) {
  Parser parser;
  parse_plain(parser, kStart);
  const auto actions = parse_collected(parser, "%window-add @1\n%bogus 1\nafter\n");
  // Events read before the refused line are delivered ahead of the exit action, which keeps the
  // stream in input order.
  EXPECT_EQ(describe(actions),
            (Strings{"[WindowAdd { window: 1 }]", "DeviceControl(Exit)",
                     "PrintString(\"%bogus 1\")", "Control(LineFeed)", "PrintString(\"after\")",
                     "Control(LineFeed)"}));
  EXPECT_FALSE(parser.in_control_mode());
}

TEST(ControlMode, FailureInTheStartingCallShowsTheRestAsOutput) {
  Parser parser;
  const auto actions =
      parse_collected(parser, std::string(kStart) + "%window-add @1\ngarbage\nhello\x1b[1m");
  // The bytes after the failure go back through the state machine within the same call, so the
  // escape sequence at the end is decoded as SGR.
  EXPECT_EQ(describe(actions),
            (Strings{kEnter, "[WindowAdd { window: 1 }]", "DeviceControl(Exit)",
                     "PrintString(\"garbage\")", "Control(LineFeed)", "PrintString(\"hello\")",
                     "CSI(Sgr(Intensity(Bold)))"}));
  EXPECT_FALSE(parser.in_control_mode());
}

TEST(ControlMode, ExitThenStringTerminatorLeavesOnlyTheShellOutputVisible) {
  Parser parser;
  parse_plain(parser, kStart);
  // The prompt has no line feed; it must show at once.
  const auto actions = parse_collected(parser, "%exit\n\x1b\\$ ");
  // After the exit event the ESC is no tmux line, so control mode ends there without waiting for a
  // line feed. The terminator and the prompt then go through the ordinary parser.
  EXPECT_EQ(describe(actions),
            (Strings{"[Exit { reason: None }]", "DeviceControl(Exit)",
                     "Esc(Code(StringTerminator))", "PrintString(\"$ \")"}));
  EXPECT_FALSE(parser.in_control_mode());
}

TEST(ControlMode, OutputSplitAtAnyPointGivesTheSameStream) {
  // The stream holds ordinary text, a full reply block, output with octal escapes, an exit, and a
  // second start of control mode, so cuts fall inside each of these.
  const std::string stream = std::string("a\x1b[31m") + std::string(kStart) +
                             "%begin 1 2 0\r\nreply\r\n%end 1 2 0\r\n%output %1 hi\\015\\012\r\n"
                             "%exit\r\n\x1b\\$ done\r\n\x1bP1000p%window-add @3\nx\x1bP$qm\x1b\\";
  Parser whole;
  // Where a cut falls changes how events are grouped into actions, as the tests above show, so
  // both sides are normalised before they are compared.
  const auto expected = testing::normalised(parse_plain(whole, stream));
  ASSERT_GT(expected.size(), 6u);
  // The range includes 0 and the full size, so an empty first call and an empty last call are
  // tried too.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    Parser parser;
    std::vector<Action> got;
    parser.parse_into(std::string_view(stream).substr(0, cut), got);
    parser.parse_into(std::string_view(stream).substr(cut), got);
    ASSERT_EQ(describe(testing::normalised(std::move(got))), describe(expected)) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace escape_parser
