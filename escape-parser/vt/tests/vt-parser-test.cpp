/*
 * Feeds byte strings to VtParser and compares the callbacks it makes with lists of short strings
 * such as "csi:Integer(1) final=m", which RecordingActor notes in order. The larger tests are
 * tables of name, input and expected events that go through run_cases and parse_all. Tests that
 * look at the parser's state, at call counts or at input split over several calls drive a VtParser
 * and an actor directly. Because whole event lists are compared, they also fix the order in which
 * a string is closed and the control that closed it takes effect.
 */
#include "escape-parser/vt/vt-parser.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/vt/tests/recording-actor.h"
#include "test-support/capture-logger.h"

namespace escape_parser {
namespace {

using testing::parse_all;
using testing::RecordingActor;
using Events = std::vector<std::string>;

// A row with an extra, missing or reordered event fails as a whole. An input written as a plain
// literal ends at its first NUL byte, so such a row cannot carry one.
struct Case {
  std::string_view name;
  std::string input;
  Events expected;
};

// Zero or negative times give an empty string; "1;" taken three times gives "1;1;1;".
std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// EXPECT_EQ rather than ASSERT_EQ lets later rows run after a failure, and the row's name tells
// the failures apart.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(parse_all(c.input), c.expected) << c.name;
  }
}

// An ill-formed sequence gives one U+FFFD for the longest prefix that could still have become
// valid, and the byte that broke it is read again from the start. So E2 82 followed by "a" gives
// one replacement and then "a", while ED A0 80 gives three, because A0 may not follow ED and then
// A0 and 80 are each stray. A C1 control counts when it arrives as two UTF-8 bytes, as C2 9B does
// for CSI; the raw byte 9B is just invalid text.
TEST(VtParser, GroundPrintsExecutesAndDecodesUtf8) {
  // A hex escape takes in as many hex digits as follow it, so a literal is split where the next
  // character is one of 0-9, a-f or A-F: "\x9c" "b" is two bytes, whereas \x9cb would be a single
  // escape too large for a char.
  run_cases({
      {"text", "hello", {"print:hello"}},
      {"C0 between text", "a\nb\r", {"print:a", "exec:0a", "print:b", "exec:0d"}},
      {"DEL prints", "\x7f", {"print:\\x7f"}},
      {"CAN and SUB execute", "\x18\x1a", {"exec:18", "exec:1a"}},
      {"raw C1 bytes are invalid text", "\x85\x80\x99", {"print:\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}},
      {"raw ST is invalid text", "a\x9c" "b", {"print:a\xef\xbf\xbd" "b"}},
      {"each stray byte is replaced", "a\xa0\xbf\xc0\xc1\xf5\xff" "b",
       {"print:a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "b"}},
      {"two-byte", "h\xc3\xa9", {"print:h\xc3\xa9"}},
      {"three-byte", "\xe2\x82\xac", {"print:\xe2\x82\xac"}},
      {"four-byte", "\xf0\x9f\x98\x80", {"print:\xf0\x9f\x98\x80"}},
      {"a bad continuation is read anew", "\xc3" "A" "b", {"print:\xef\xbf\xbd" "Ab"}},
      {"the byte after a cut lead is kept", "[\xe9]", {"print:[\xef\xbf\xbd]"}},
      {"a space after a cut lead is kept", "[\xe9 x]", {"print:[\xef\xbf\xbd x]"}},
      {"a valid sequence after a cut lead is kept", "[\xe9\xc3\xa9]", {"print:[\xef\xbf\xbd\xc3\xa9]"}},
      {"a cut three-byte lead is one replacement", "\xe2\x82" "a", {"print:\xef\xbf\xbd" "a"}},
      {"encoded surrogate", "\xed\xa0\x80", {"print:\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}},
      {"overlong after E0", "\xe0\x80", {"print:\xef\xbf\xbd\xef\xbf\xbd"}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {"print:\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}},
      {"F0 needs 90 or more", "\xf0\x8f", {"print:\xef\xbf\xbd\xef\xbf\xbd"}},
      {"ESC inside a sequence ends it", "\xc3\x1b[m", {"print:\xef\xbf\xbd", "csi:final=m"}},
      {"CAN inside a sequence ends it", "\xe2\x82\x18", {"print:\xef\xbf\xbd", "exec:18"}},
      {"Latin-1 text", "caf\xe9 cr\xe8me br\xfbl\xe9" "e",
       {"print:caf\xef\xbf\xbd cr\xef\xbf\xbdme br\xef\xbf\xbdl\xef\xbf\xbd" "e"}},
      {"encoded C1 CSI", "\xc2\x9b" "31m", {"csi:Integer(31) final=m"}},
      {"encoded NEL executes", "\xc2\x85", {"exec:85"}},
      {"encoded ST prints", "\xc2\x9c", {"print:\xc2\x9c"}},
      {"encoded NBSP prints", "\xc2\xa0", {"print:\xc2\xa0"}},
      {"encoded DCS opens a DCS", "\xc2\x90q\x1b\\", {"hook:q params= inter=", "unhook", "esc:\\"}},
      {"encoded OSC opens an OSC", "\xc2\x9d" "0;t\x07", {"osc:[0][t]"}},
  });
}

// Two intermediates are kept; a third is dropped and the dispatch is marked ign, so ESC ( % # 5
// reports "(%5 ign". What a byte means depends on the state: X right after ESC opens an ignored
// string, but after "#" it is an ordinary final byte. A second ESC discards collected
// intermediates, which is why ESC ( ESC 7 reports a bare 7.
TEST(VtParser, EscapeSequences) {
  run_cases({
      {"two bytes", "\x1b" "7", {"esc:7"}},
      {"one intermediate", "\x1b(B", {"esc:(B"}},
      {"two intermediates", "\x1b(%5", {"esc:(%5"}},
      {"third intermediate dropped", "\x1b(%#5", {"esc:(%5 ign"}},
      {"C0 inside executes", "\x1b\n7", {"exec:0a", "esc:7"}},
      {"C0 after intermediate", "\x1b(\nB", {"exec:0a", "esc:(B"}},
      {"DEL ignored", "\x1b\x7f" "7\x1b(\x7f" "B", {"esc:7", "esc:(B"}},
      {"high bytes ignored", "\x1b\xa0" "7\x1b(\xff" "B", {"esc:7", "esc:(B"}},
      {"ESC while in Escape clears nothing", "\x1b\x1b" "7", {"esc:7"}},
      {"ESC after intermediate starts again", "\x1b(\x1b" "7", {"esc:7"}},
      {"CAN aborts", "\x1b(\x18" "B", {"exec:18", "print:B"}},
      {"raw C1 bytes dropped", "\x1b(\x85\x9b" "B", {"esc:(B"}},
      {"X after an intermediate is a final byte", "\x1b#X", {"esc:#X"}},
      {"ESC backslash", "\x1b\\", {"esc:\\"}},
  });
}

// The contents vanish, but the ESC that ends such a string starts a normal escape sequence, so its
// backslash still shows up as "esc:\". CAN ends the string too and is itself executed. An APC
// opened by the encoded control C2 9F is swallowed here, unlike one opened by ESC _, whose
// contents are reported.
TEST(VtParser, StringsThatAreIgnored) {
  run_cases({
      {"SOS", "\x1bXab\ncd\x1b\\", {"esc:\\"}},
      {"PM", "\x1b^secret\x1b\\x", {"esc:\\", "print:x"}},
      {"encoded SOS", "\xc2\x98" "abc\x1b\\" "d", {"esc:\\", "print:d"}},
      {"encoded PM", "\xc2\x9e" "abc\x1b\\" "d", {"esc:\\", "print:d"}},
      {"encoded APC is not reported", "\xc2\x9fGa=q\x1b\\" "d", {"esc:\\", "print:d"}},
      {"raw C1 bytes open no string", "\x98" "a\x9e" "b\x9f" "c", {"print:\xef\xbf\xbd" "a\xef\xbf\xbd" "b\xef\xbf\xbd" "c"}},
      {"a raw ST does not end one", "\x1bXab\x9c" "c\x1b\\" "d", {"esc:\\", "print:d"}},
      {"SOS ended by CAN", "\x1bXab\x18" "c", {"exec:18", "print:c"}},
      {"high bytes inside SOS", "\x1bX\xc3\xa9\x1b\\", {"esc:\\"}},
  });
}

// Separators, markers and intermediates share one list with the numbers, so they all count towards
// its limit of 256 entries. A byte that is out of place, such as a leading colon, moves to
// CsiIgnore, and the sequence is then consumed up to its final byte without a dispatch.
TEST(VtParser, CsiParameters) {
  // 299 pairs and a last "1" make 300 fields, or 599 entries with the separators.
  std::string three_hundred = "\x1b[" + repeat("1;", 299) + "1m";
  // 128 pairs of number and separator are exactly 256 entries. The rest is lost without a trunc
  // mark, and the final byte still dispatches.
  Events expected_256 = {"csi:" + repeat("Integer(1) P(;) ", 128) + "final=m"};
  // 127 pairs take 254 entries, the last "1" is number 255 and "$" number 256. The "#" then finds
  // no room, which does set trunc.
  std::string full_then_intermediates = "\x1b[" + repeat("1;", 127) + "1$#p";
  Events expected_full = {"csi:" + repeat("Integer(1) P(;) ", 127) + "Integer(1) P($) final=p trunc"};
  // Numbers stop at the largest signed 64-bit value instead of wrapping, and leading zeros do no
  // harm. Ignored or executed bytes inside a number do not end it: "1", LF, "2" runs the LF first
  // and still gives 12, and "5", a raw 9B, "1" gives 51.
  run_cases({
      {"no parameters", "\x1b[m", {"csi:final=m"}},
      {"colon sub-parameters", "\x1b[38:2:1:2:3m",
       {"csi:Integer(38) P(:) Integer(2) P(:) Integer(1) P(:) Integer(2) P(:) Integer(3) final=m"}},
      {"leading colon ignores the sequence", "\x1b[:1mx", {"print:x"}},
      {"private marker", "\x1b[?25h", {"csi:P(?) Integer(25) final=h"}},
      {"intermediate space", "\x1b[1 q", {"csi:Integer(1) P( ) final=q"}},
      {"marker and two fields", "\x1b[>4;2m", {"csi:P(>) Integer(4) P(;) Integer(2) final=m"}},
      {"empty field", "\x1b[;5H", {"csi:P(;) Integer(5) final=H"}},
      {"double colon", "\x1b[12::3m", {"csi:Integer(12) P(:) P(:) Integer(3) final=m"}},
      {"SGR mouse", "\x1b[<0;1;2M",
       {"csi:P(<) Integer(0) P(;) Integer(1) P(;) Integer(2) final=M"}},
      {"marker and intermediate", "\x1b[?$p", {"csi:P(?) P($) final=p"}},
      {"three intermediates", "\x1b[!#$p", {"csi:P(!) P(#) final=p trunc"}},
      {"long digit run saturates", "\x1b[123456789012345678901234m",
       {"csi:Integer(9223372036854775807) final=m"}},
      {"largest value exactly", "\x1b[9223372036854775807m",
       {"csi:Integer(9223372036854775807) final=m"}},
      {"one past the largest value", "\x1b[9223372036854775808;1m",
       {"csi:Integer(9223372036854775807) P(;) Integer(1) final=m"}},
      {"eighteen and nineteen digits", "\x1b[999999999999999999;1000000000000000000m",
       {"csi:Integer(999999999999999999) P(;) Integer(1000000000000000000) final=m"}},
      {"leading zeros count as digits", "\x1b[0000000000000000000000000012m",
       {"csi:Integer(12) final=m"}},
      {"300 fields keep 256 entries", three_hundred, expected_256},
      {"intermediates find no room", full_then_intermediates, expected_full},
      {"marker after a parameter ignores", "\x1b[1;?mx", {"print:x"}},
      {"digit after intermediate ignores", "\x1b[1$2px", {"print:x"}},
      {"C0 inside executes", "\x1b[1\n2A", {"exec:0a", "csi:Integer(12) final=A"}},
      {"C0 in ignore executes", "\x1b[:\n1mx", {"exec:0a", "print:x"}},
      {"DEL and high bytes ignored", "\x1b[1\x7f\xa0;2H", {"csi:Integer(1) P(;) Integer(2) final=H"}},
      {"raw C1 CSI is invalid text", "\x9b" "31m", {"print:\xef\xbf\xbd" "31m"}},
      {"raw C1 CSI in CsiEntry is dropped", "\x1b[\x9b" "1m", {"csi:Integer(1) final=m"}},
      {"raw C1 CSI after a parameter is dropped", "\x1b[5\x9b" "1m", {"csi:Integer(51) final=m"}},
      {"ESC restarts", "\x1b[1\x1b[2m", {"csi:Integer(2) final=m"}},
      {"CAN aborts", "\x1b[1\x18m", {"exec:18", "print:m"}},
      {"raw C1 dropped", "\x1b[1\x85m", {"csi:Integer(1) final=m"}},
      {"parameters do not leak", "\x1b[1;2H\x1b[m", {"csi:Integer(1) P(;) Integer(2) final=H", "csi:final=m"}},
  });
}

// The hook fires on the final byte, data follows as puts, and leaving the passthrough state gives
// the unhook before the ending control is reported: CAN yields "unhook" and then "exec:18". Unlike
// in a CSI, C0 controls are ignored in the header and passed on as data after it. Parameters are
// plain integers with 0 for an empty field, and the list may be longer than the fields sent:
// "0;1;8" arrives as 0,1,8,0,0.
TEST(VtParser, DeviceControlStrings) {
  // Rows whose input stops at the final byte expect no unhook, since nothing has left the
  // passthrough state yet.
  run_cases({
      {"tmux header", "\x1bP1000p", {"hook:p params=1000 inter="}},
      {"sixel header", "\x1bP0;1;8q", {"hook:q params=0,1,8,0,0 inter="}},
      {"data and end", "\x1bPq#0;2;0;0;0~-\x1b\\",
       {"hook:q params= inter=", "put:#0;2;0;0;0~-", "unhook", "esc:\\"}},
      {"C0 ignored before the final", "\x1bP\n1\nq", {"hook:q params=1 inter="}},
      {"C0 is data", "\x1bPqa\nb\x1b\\", {"hook:q params= inter=", "put:a\\x0ab", "unhook", "esc:\\"}},
      {"DEL and high bytes dropped", "\x1bPqa\x7f\xa0\xc3\xa9\x85" "b\x1b\\",
       {"hook:q params= inter=", "put:ab", "unhook", "esc:\\"}},
      {"a raw ST does not end it", "\x1bPqx\x9cy\x1b\\",
       {"hook:q params= inter=", "put:xy", "unhook", "esc:\\"}},
      {"CAN ends", "\x1bPqx\x18y", {"hook:q params= inter=", "put:x", "unhook", "exec:18", "print:y"}},
      {"intermediate", "\x1bP$qm\x1b\\", {"hook:q params= inter=$", "put:m", "unhook", "esc:\\"}},
      {"XTGETTCAP header", "\x1bP+q544e\x1b\\", {"hook:q params= inter=+", "put:544e", "unhook", "esc:\\"}},
      {"parameter then intermediate", "\x1bP1$q", {"hook:q params=1 inter=$"}},
      {"three intermediates", "\x1bP!#$q", {"hook:q params= inter=!# ign"}},
      {"private marker lands in the list", "\x1bP?1q", {"hook:q params=1,0 inter="}},
      {"empty first field", "\x1bP;5q", {"hook:q params=0,5 inter="}},
      {"colon ignores the string", "\x1bP1:2qdata\x1b\\x", {"esc:\\", "print:x"}},
      {"colon first ignores", "\x1bP:qdata\x1b\\x", {"esc:\\", "print:x"}},
      {"digit after intermediate ignores", "\x1bP$1qdata\x1b\\", {"esc:\\"}},
      {"raw C1 DCS is invalid text", "\x90q~\x9c", {"print:\xef\xbf\xbdq~\xef\xbf\xbd"}},
      {"raw C1 DCS in passthrough is dropped", "\x1bPqa\x90pb\x1b\\",
       {"hook:q params= inter=", "put:apb", "unhook", "esc:\\"}},
  });
}

// BEL ends the string without an event of its own, while ESC backslash also reports the escape.
// Text is decoded as in Ground, so invalid bytes become U+FFFD, but other C0 controls are dropped.
// CAN still dispatches what was gathered before it is executed.
TEST(VtParser, OperatingSystemCommands) {
  // Builds "1;2;...;70" with no separator after the last number, which would add an empty
  // parameter.
  std::string seventy = "\x1b]";
  for (int i = 1; i <= 70; ++i) seventy += std::to_string(i) + (i < 70 ? ";" : "");
  seventy += "\x07";
  // Parameters 65 to 70 are dropped, not joined to the 64th.
  std::string sixty_four = "osc:";
  for (int i = 1; i <= 64; ++i) sixty_four += "[" + std::to_string(i) + "]";
  // A first separator directly after the opener adds no empty parameter: ";abc" gives [abc] and
  // ";;x" gives [][x]. A separator at the end does add one, as in "0;".
  run_cases({
      {"BEL ends", "\x1b]0;title\x07", {"osc:[0][title]"}},
      {"ESC backslash ends", "\x1b]0;title\x1b\\", {"osc:[0][title]", "esc:\\"}},
      {"a raw ST is kept as a replacement", "\x1b]0;title\x9c\x07", {"osc:[0][title\xef\xbf\xbd]"}},
      {"empty", "\x1b]\x1b\\", {"osc:", "esc:\\"}},
      {"one empty parameter", "\x1b];\x1b\\", {"osc:[]", "esc:\\"}},
      {"trailing separator", "\x1b]0;\x07", {"osc:[0][]"}},
      {"two separators first", "\x1b];;x\x07", {"osc:[][x]"}},
      {"one leading separator is lost", "\x1b];abc\x07", {"osc:[abc]"}},
      {"64 parameters at most", seventy, {sixty_four}},
      {"UTF-8 stored", "\x1b]2;h\xc3\xa9\x07", {"osc:[2][h\xc3\xa9]"}},
      {"BEL ends a cut sequence and the string", "\x1b]2;x\xc3\x07y\x1b\\",
       {"osc:[2][x\xef\xbf\xbd]", "print:y", "esc:\\"}},
      {"encoded ST ends", "\x1b]0;a\xc2\x9c" "b", {"osc:[0][a]", "print:b"}},
      {"encoded OSC is stored", "\x1b]0;a\xc2\x9d\x07", {"osc:[0][a\xc2\x9d]"}},
      {"raw OSC in OSC is kept as a replacement", "\x1b]0;a\x9d" "b\x07", {"osc:[0][a\xef\xbf\xbd" "b]"}},
      {"raw C1 OSC is invalid text", "\x9d" "2;t\x9c", {"print:\xef\xbf\xbd" "2;t\xef\xbf\xbd"}},
      {"C0 ignored", "\x1b]0;a\nb\x07", {"osc:[0][ab]"}},
      {"DEL stored", "\x1b]0;a\x7f\x07", {"osc:[0][a\\x7f]"}},
      {"stray high bytes replaced", "\x1b]0;a\xa0\xc1\xf5" "b\x07", {"osc:[0][a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "b]"}},
      {"CAN dispatches what it has", "\x1b]0;ab\x18" "c", {"osc:[0][ab]", "exec:18", "print:c"}},
      {"raw C1 does not end it", "\x1b]0;ab\x85" "c\x07", {"osc:[0][ab\xef\xbf\xbd" "c]"}},
      {"next OSC starts empty", "\x1b]1;a\x07\x1b]2;b\x07", {"osc:[1][a]", "osc:[2][b]"}},
  });
}

// The bytes are not decoded here: C0 controls and DEL are kept, while bytes of 0x80 and above are
// dropped, so a two-byte character disappears entirely. An OSC string does the reverse for LF and
// for UTF-8 text.
TEST(VtParser, ApplicationProgramCommands) {
  run_cases({
      {"kitty command", "\x1b_Ga=q\x1b\\", {"apc:Ga=q", "esc:\\"}},
      {"empty", "\x1b_\x1b\\", {"apc:", "esc:\\"}},
      {"C0 and DEL kept", "\x1b_a\nb\x7f\x1b\\", {"apc:a\\x0ab\\x7f", "esc:\\"}},
      {"high bytes dropped", "\x1b_a\xa0\xc3\xa9" "b\x1b\\", {"apc:ab", "esc:\\"}},
      {"raw C1 bytes dropped", "\x1b_ab\x85\x9c" "c\x1b\\", {"apc:abc", "esc:\\"}},
      {"CAN ends", "\x1b_ab\x18", {"apc:ab", "exec:18"}},
      {"next APC starts empty", "\x1b_a\x1b\\\x1b_b\x1b\\", {"apc:a", "esc:\\", "apc:b", "esc:\\"}},
  });
}

TEST(VtParser, C0ControlsInEveryState) {
  // A prefix that leaves the machine in each state, then LF and BEL.
  struct Case {
    std::string prefix;
    // Checked after the prefix, before LF and BEL are sent.
    VtState state;
    Events expected;  // what LF then BEL give there
  };
  // LF in the middle of a UTF-8 sequence cuts it, so the last row expects one replacement before
  // the two controls.
  const std::vector<Case> cases = {
      {"", VtState::Ground, {"exec:0a", "exec:07"}},
      {"\x1b", VtState::Escape, {"exec:0a", "exec:07"}},
      {"\x1b(", VtState::EscapeIntermediate, {"exec:0a", "exec:07"}},
      {"\x1b[", VtState::CsiEntry, {"exec:0a", "exec:07"}},
      {"\x1b[1", VtState::CsiParam, {"exec:0a", "exec:07"}},
      {"\x1b[1$", VtState::CsiIntermediate, {"exec:0a", "exec:07"}},
      {"\x1b[:", VtState::CsiIgnore, {"exec:0a", "exec:07"}},
      {"\x1bP", VtState::DcsEntry, {}},
      {"\x1bP1", VtState::DcsParam, {}},
      {"\x1bP$", VtState::DcsIntermediate, {}},
      {"\x1bPq", VtState::DcsPassthrough, {"put:\\x0a\\x07"}},
      {"\x1bP:", VtState::DcsIgnore, {}},
      {"\x1b]0;a", VtState::OscString, {"osc:[0][a]"}},  // BEL ends the string
      {"\x1bX", VtState::SosPmString, {}},
      {"\x1b_a", VtState::ApcString, {}},
      {"\xc3", VtState::Utf8Sequence, {"print:\xef\xbf\xbd", "exec:0a", "exec:07"}},
  };
  for (const Case& c : cases) {
    VtParser parser;
    RecordingActor actor;
    parser.parse(c.prefix, actor);
    // ASSERT stops the test here, because in another state the comparison below would say nothing
    // about this row.
    ASSERT_EQ(parser.state(), c.state) << vt_state_name(c.state);
    // Drops what the prefix itself reported, such as the hook from ESC P q.
    actor.events.clear();
    // This is a second parse call, so the state and any half-read sequence must survive between
    // calls.
    parser.parse(std::string_view("\n\x07"), actor);
    EXPECT_EQ(actor.events, c.expected) << vt_state_name(c.state);
  }
}

TEST(VtParser, TextArrivesAsRunsOnTheFastPath) {
  VtParser parser;
  RecordingActor actor;
  // Multi-byte characters must not split the run: ASCII, two three-byte characters and more ASCII
  // come in one call, which the newline ends.
  parser.parse(std::string_view("plain ascii text \xe4\xb8\xad\xe6\x96\x87 and more\n"), actor);
  EXPECT_EQ(actor.print_run_calls, 1u);
  EXPECT_EQ(actor.print_calls, 0u);

  // One step at a time, text arrives one character per call.
  VtParser stepper;
  RecordingActor stepped;
  // char may be signed, so the cast keeps 0xC3 from being seen as a negative number.
  for (char c : std::string_view("ab\xc3\xa9")) stepper.parse_byte(static_cast<std::uint8_t>(c), stepped);
  // Four bytes make three characters; 0xC3 alone gives no call until 0xA9 completes it.
  EXPECT_EQ(stepped.print_calls, 3u);
  // The actor joins neighbouring prints into one event, so the split shows in the call count and
  // not here.
  EXPECT_EQ(stepped.events, (Events{"print:ab\xc3\xa9"}));
}

TEST(VtParser, DefaultRunCallbacksFallBackToSingleCalls) {
  // Overrides the single-character print and single-byte put but no run callback, so the text
  // reaches it through the defaults in VtActor.
  struct Minimal : VtActor {
    std::u32string printed;
    std::string put;
    void print(char32_t c) override { printed += c; }
    void execute_c0_or_c1(std::uint8_t) override {}
    void dcs_hook(std::uint8_t, std::span<const std::int64_t>, std::span<const std::uint8_t>,
                  bool) override {}
    void dcs_put(std::uint8_t b) override { put += static_cast<char>(b); }
    void dcs_unhook() override {}
    void esc_dispatch(std::span<const std::int64_t>, std::span<const std::uint8_t>, bool,
                      std::uint8_t) override {}
    void csi_dispatch(std::span<const CsiParam>, bool, std::uint8_t) override {}
    void osc_dispatch(std::span<const std::string_view>) override {}
    void apc_dispatch(std::string) override {}
  } actor;
  VtParser parser;
  parser.parse(std::string_view("a\xc3\xa9\xf0\x9f\x98\x80\x1bPqxyz\x1b\\"), actor);
  // One char32_t per code point: the one-, two- and four-byte characters must arrive as three
  // units, whole and in order.
  EXPECT_EQ(actor.printed, U"a\u00e9\U0001F600");
  EXPECT_EQ(actor.put, "xyz");
}

TEST(VtParser, OversizedStringsAreDroppedWhole) {
  auto& log = test_support::CaptureLogger::instance();
  // The logger is a shared instance, so records left by earlier tests would upset the exact list
  // of warnings below.
  log.clear();
  const std::string sixteen(16, 'x');
  // Both ways of feeding must enforce the same limit and give the same events and warnings.
  for (bool bytewise : {false, true}) {
    VtParser parser(/*max_osc_bytes=*/16, /*max_apc_bytes=*/16);
    RecordingActor actor;
    auto feed = [&](std::string_view bytes) {
      if (bytewise) {
        for (char c : bytes) parser.parse_byte(static_cast<std::uint8_t>(c), actor);
      } else {
        parser.parse(bytes, actor);
      }
    };
    // Exactly 16 bytes still fit; the limit is inclusive.
    feed("\x1b]" + sixteen + "\x07");
    // Going over the limit loses the whole string, including the later parameter "z", rather than
    // cutting it to 16 bytes.
    feed("\x1b]" + sixteen + "y;z\x07");
    feed("\x1b]0;ok\x07");
    feed("\x1b_" + sixteen + "\x1b\\");
    // The string is full but still allowed when this call ends; the "y" in the next call is the
    // seventeenth byte, so the count has to carry over.
    feed("\x1b_" + sixteen);
    feed("y\x1b\\");
    feed("\x1b_Ga=q\x1b\\");
    // The dropped APC leaves only its terminator, hence two "esc:\" in a row.
    EXPECT_EQ(actor.events, (Events{"osc:[" + sixteen + "]", "osc:[0][ok]", "apc:" + sixteen,
                                    "esc:\\", "esc:\\", "apc:Ga=q", "esc:\\"}))
        << "bytewise=" << bytewise;
  }
  std::vector<std::string> warnings;
  for (const auto& e : log.records_for("corvane_escape_parser")) {
    if (e.level == logging::Level::Warn) warnings.push_back(e.message);
  }
  // One warning for each dropped string, however many bytes were in excess, and the pair appears
  // twice because of the two feeding modes.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "OSC string longer than 16 bytes dropped",
                          "APC string longer than 16 bytes dropped",
                          "OSC string longer than 16 bytes dropped",
                          "APC string longer than 16 bytes dropped",
                      }));
}

TEST(VtParser, UnterminatedOscIsBoundedByDefault) {
  // Just over the default bound, fed in large chunks: memory stays at the
  // bound and the next string works.
  VtParser parser;
  RecordingActor actor;
  const std::string chunk(8 * limits::kMiB, 'A');
  parser.parse(std::string_view("\x1b]1337;File=:"), actor);
  // With <= the bytes fed always end above the bound: if it were exactly two chunks, the loop
  // would run at 0, 1 and 2 chunks and feed three.
  for (std::size_t fed = 0; fed <= limits::kMaxOscBytes; fed += chunk.size()) {
    parser.parse(chunk, actor);
  }
  parser.parse(std::string_view("\x07\x1b]0;t\x07"), actor);
  // The BEL closes the oversized string without a dispatch, so the short title is the sole event.
  EXPECT_EQ(actor.events, (Events{"osc:[0][t]"}));
}

}  // namespace
}  // namespace escape_parser
