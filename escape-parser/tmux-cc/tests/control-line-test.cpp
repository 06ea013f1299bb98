/*
 * Checks how parse_control_line decodes single lines, which are passed without their line feed.
 * Two tables drive most of it: one pairs a line with the event it must equal, the other pairs a
 * line with the kind and text of the error it must give. The remaining tests call the id readers
 * directly, on tokens taken from run_grammar or built by hand, and pin the debug text of events,
 * which the stream reader's tests compare against. No state passes from one case to the next.
 */
#include "escape-parser/tmux-cc/control-line.h"

#include <gtest/gtest.h>

#include "escape-parser/tmux-cc/grammar.h"
#include "escape-parser/tmux-cc/tests/test-support.h"

namespace escape_parser::tmux_cc {
namespace {

using testing::bytes;
using testing::kind_of;
using testing::text_of;

struct LineCase {
  std::string line;
  TmuxEvent expected;
};

// GoogleTest finds this overload through the namespace of LineCase and uses it to show the
// parameter. Some lines hold raw bytes, so the text goes through name_safe, which turns the byte
// 0xFF into "_ff".
void PrintTo(const LineCase& c, std::ostream* os) { *os << testing::name_safe(c.line); }

class ControlLineEvents : public ::testing::TestWithParam<LineCase> {};

TEST_P(ControlLineEvents, DecodesToTheEvent) {
  const LineCase& c = GetParam();
  auto event = parse_control_line(c.line);
  // Has to be an ASSERT: the comparison below dereferences the result, which holds no event after
  // a failure.
  ASSERT_TRUE(event) << c.line << ": " << text_of(event.error());
  EXPECT_EQ(*event, c.expected) << c.line << " gave " << event->debug_text();
}

// Neighbouring rows pin small differences. "%exit" has no reason, while "%exit " has an empty one.
// A layout change has either neither or both of its last two fields, and the flags may be empty.
// Octal escapes are decoded in names, messages and output ("\040" becomes a space) but kept as
// written in an exit reason. Output is bytes, so a raw 0xFF and the escape "\377" both arrive as
// 0xFF, whereas a raw 0xFF in a session name becomes U+FFFD. The largest numbers show a signed
// 64-bit timestamp and unsigned 64-bit ids.
const LineCase kLineCases[] = {
    {"%begin 170 15 1", Begin{170, 15, 1}},
    {"%begin 9223372036854775807 18446744073709551615 0",
     Begin{9223372036854775807, 18446744073709551615ull, 0}},
    {"%end 1797534097 275 1", End{1797534097, 275, 1}},
    {"%error 1797534099 278 1", Error{1797534099, 278, 1}},
    {"%client-detached /dev/pts/4", ClientDetached{"/dev/pts/4"}},
    {"%client-session-changed /dev/pts/4 $2 my\\040session",
     ClientSessionChanged{"/dev/pts/4", 2, "my session"}},
    {"%config-error /etc/tmux.conf:1: unknown command: x",
     ConfigError{"/etc/tmux.conf:1: unknown command: x"}},
    {"%continue %3", Continue{3}},
    {"%exit", Exit{}},
    {"%exit ", Exit{""}},
    {"%exit too far", Exit{"too far"}},
    {"%exit kept\\040as\\040is", Exit{"kept\\040as\\040is"}},
    {"%extended-output %7 12 : hi\\012", ExtendedOutput{7, bytes("12 : hi\n")}},
    {"%layout-change @1 b25d,80x24,0,0,0",
     LayoutChange{1, "b25d,80x24,0,0,0", std::nullopt, std::nullopt}},
    {"%layout-change @1 b25d,80x24,0,0,0 b25d,80x24,0,0,0 *",
     LayoutChange{1, "b25d,80x24,0,0,0", "b25d,80x24,0,0,0", "*"}},
    {"%layout-change @1 b25d,80x24,0,0,0 b25d,80x24,0,0,0 ",
     LayoutChange{1, "b25d,80x24,0,0,0", "b25d,80x24,0,0,0", ""}},
    {"%message hello\\040world", Message{"hello world"}},
    {"%output %3 ab\\015\\012c", Output{3, bytes("ab\r\nc")}},
    {"%output %3 ", Output{3, {}}},
    {"%output %3 \xff\\377", Output{3, {0xFF, 0xFF}}},
    {"%output %0 \\033[?2004hroot@vm:~# ", Output{0, bytes("\x1b[?2004hroot@vm:~# ")}},
    {"%pane-mode-changed %4", PaneModeChanged{4}},
    {"%paste-buffer-changed buffer0", PasteBufferChanged{"buffer0"}},
    {"%paste-buffer-deleted buffer1", PasteBufferDeleted{"buffer1"}},
    {"%pause %99", Pause{99}},
    {"%session-changed $1 work", SessionChanged{1, "work"}},
    {"%session-changed $1 \xff", SessionChanged{1, "\xEF\xBF\xBD"}},
    {"%session-renamed new\\134name", SessionRenamed{"new\\name"}},
    {"%session-window-changed $1 @2", SessionWindowChanged{1, 2}},
    {"%sessions-changed", SessionsChanged{}},
    {"%subscription-changed x y", SubscriptionChanged{}},
    {"%unlinked-window-add @5", UnlinkedWindowAdd{5}},
    {"%unlinked-window-close @6", UnlinkedWindowClose{6}},
    {"%unlinked-window-renamed @7", UnlinkedWindowRenamed{7}},
    // As tmux 3.3a writes it, for a window of another session.
    {"%unlinked-window-renamed @7 new name", UnlinkedWindowRenamed{7}},
    {"%window-add @18446744073709551615", WindowAdd{18446744073709551615ull}},
    {"%window-close @1", WindowClose{1}},
    {"%window-pane-changed @1 %2", WindowPaneChanged{1, 2}},
    {"%window-renamed @2 a\\\\b", WindowRenamed{2, "a\\b"}},
    {"%window-renamed @2 caf\xC3\xA9", WindowRenamed{2, "caf\xC3\xA9"}},
};

INSTANTIATE_TEST_SUITE_P(TmuxCcEveryKind, ControlLineEvents, ::testing::ValuesIn(kLineCases));

struct FailureCase {
  std::string line;
  std::string kind;
  // An empty text means that only the kind is checked, for rows whose full report is not pinned
  // here.
  std::string text;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << testing::name_safe(c.line); }

class ControlLineFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ControlLineFailures, FailsWithTheError) {
  const FailureCase& c = GetParam();
  auto event = parse_control_line(c.line);
  ASSERT_FALSE(event) << c.line << " gave " << event->debug_text();
  EXPECT_EQ(kind_of(event.error()), c.kind) << c.line;
  if (!c.text.empty()) {
    EXPECT_EQ(text_of(event.error()), c.text) << c.line;
  }
}

// Columns count from 1 and may lie one past the end: "%begin 1 2" has 10 characters and fails at
// column 11. In "%client-detached client-7" the name stops before the hyphen, which is column 24.
// The number in an escape error is the decimal code of the offending character, 113 for "q" and
// 120 for "x". A number too large for its type gives Context in an id but ParseInt in a marker
// such as %begin. Escapes that decode to invalid UTF-8 fail in a message.
const FailureCase kFailureCases[] = {
    {"%begin 1 2", "Grammar", "expected SP at column 11"},
    {"%begin 1 2 3 ", "Grammar", "expected EOI at column 13"},
    {"%begin 1 x 3", "Grammar", "expected number at column 10"},
    {"%Begin 1 2 3", "Grammar", ""},
    {"%exited", "Grammar", "expected one of SP, EOI at column 6"},
    {"%layout-change @1 b25d,80x24,0,0,0 b25d,80x24,0,0,0", "Grammar", ""},
    {"%layout-change @1 b25d,80x24,0,0,0;", "Grammar", ""},
    {"%sessions-changed extra", "Grammar", "expected EOI at column 18"},
    {"%client-detached client-7", "Grammar", "expected EOI at column 24"},
    {"%window-add @1 ", "Grammar", "expected EOI at column 15"},
    {"%window-add 1", "Grammar", "expected window_id at column 13"},
    {"%output 3 x", "Grammar", "expected pane_id at column 9"},
    {"", "Grammar", ""},
    {"hello", "Grammar", ""},
    {"%window-renamed @2 a\\qb", "StringErr", "Invalid \\ escape: 113"},
    {"%message \\Mx", "StringErr", "invalid \\M escape: 120"},
    {"%message \\377", "StringErr",
     "Unescaped string is not valid UTF8: invalid utf-8 sequence of 1 bytes from index 0"},
    {"%message ok\\303", "StringErr",
     "Unescaped string is not valid UTF8: incomplete utf-8 byte sequence from index 2"},
    {"%output %1 bad\\q", "StringErr", "Invalid \\ escape: 113"},
    {"%pause %99999999999999999999", "Context", "pane_id is somehow not digits"},
    {"%window-add @18446744073709551616", "Context", "window_id is somehow not digits"},
    {"%session-changed $18446744073709551616 x", "Context", "session_id is somehow not digits"},
    {"%begin 9223372036854775808 1 1", "ParseInt", ""},
    {"%end 1 18446744073709551616 1", "ParseInt", ""},
};

INSTANTIATE_TEST_SUITE_P(TmuxCcErrors, ControlLineFailures, ::testing::ValuesIn(kFailureCases));

TEST(TmuxCcControlLine, UnknownLineReportsEveryLineRule) {
  auto event = parse_control_line("hello");
  ASSERT_FALSE(event);
  const std::string text = text_of(event.error());
  // Only the two ends of the list are compared, so the rules between them can change without
  // touching this test, but the order at the start and at the end is fixed.
  EXPECT_TRUE(text.starts_with("expected one of begin, end, error, client_detached, ")) << text;
  EXPECT_TRUE(text.ends_with("window_pane_changed, window_renamed at column 1")) << text;
}

TEST(TmuxCcControlLine, OverflowingIdKeepsTheNumberErrorAsSource) {
  auto event = parse_control_line("%pause %99999999999999999999");
  ASSERT_FALSE(event);
  // The outer text only says that the id is "somehow not digits"; the cause, a value above the
  // 64-bit maximum, has to stay reachable through the error's source.
  EXPECT_EQ(testing::source_text_of(event.error()), "number too large to fit in target type");
}

TEST(TmuxCcIdReaders, ReadTheNumberOfTheirOwnKindOnly) {
  // "@12" yields one window_id token over offsets 0..3 with a nested number token over 1..3. The
  // reader takes its value from that nested token.
  auto tokens = run_grammar(Rule::window_id, "@12");
  ASSERT_TRUE(tokens);
  ASSERT_EQ(tokens->size(), 1u);
  EXPECT_EQ(parse_window_id(tokens->front()), 12u);

  // The same token given to the reader of another id kind must be refused, even though it holds a
  // usable number. The error text includes the token's debug form.
  auto wrong = parse_pane_id(tokens->front());
  ASSERT_FALSE(wrong);
  EXPECT_EQ(kind_of(wrong.error()), "StringErr");
  EXPECT_EQ(text_of(wrong.error()),
            "parse_pane_id can only parse Rule::pane_id, got window_id 0..3 \"@12\" "
            "[number 1..3 \"12\"]");

  auto session = run_grammar(Rule::session_id, "$0");
  ASSERT_TRUE(session);
  EXPECT_EQ(parse_session_id(session->front()), 0u);
}

TEST(TmuxCcIdReaders, TokenWithoutNumberIsMissingTheId) {
  // Built by hand, with the right rule but an empty list of nested tokens, because the grammar
  // demands digits after the sign. It reaches the reader's check for a missing number, which comes
  // after the check of the rule.
  const Token bare{Rule::pane_id, 0, 1, "%", {}};
  auto pane = parse_pane_id(bare);
  ASSERT_FALSE(pane);
  EXPECT_EQ(text_of(pane.error()), "missing pane id");
  const Token window{Rule::window_id, 0, 1, "@", {}};
  EXPECT_EQ(text_of(parse_window_id(window).error()), "missing window id");
  const Token session{Rule::session_id, 0, 1, "$", {}};
  EXPECT_EQ(text_of(parse_session_id(session).error()), "missing session id");
}

TEST(TmuxCcEventText, DebugFormsNameTheKindAndFields) {
  EXPECT_EQ(TmuxEvent(WindowAdd{1}).debug_text(), "WindowAdd { window: 1 }");
  EXPECT_EQ(TmuxEvent(SessionsChanged{}).debug_text(), "SessionsChanged");
  EXPECT_EQ(TmuxEvent(Exit{}).debug_text(), "Exit { reason: None }");
  // Bytes that are not printable text appear as escapes, so 0x0D reads "\r" and 0xFF reads "\xff".
  EXPECT_EQ(TmuxEvent(Output{3, {'a', 0x0D, 0xFF}}).debug_text(),
            "Output { pane: 3, text: \"a\\r\\xff\" }");
  EXPECT_EQ(TmuxEvent(LayoutChange{1, "x", "y", std::nullopt}).debug_text(),
            "LayoutChange { window: 1, layout: \"x\", visible_layout: Some(\"y\"), raw_flags: "
            "None }");
  // The name appears twice, once for the event kind and once for the struct inside it. Log
  // messages about mismatched markers use the inner form alone.
  EXPECT_EQ(TmuxEvent(Guarded{true, 5, 7, 1, "a\"b\n"}).debug_text(),
            "Guarded(Guarded { error: true, timestamp: 5, number: 7, flags: 1, output: "
            "\"a\\\"b\\n\" })");
  EXPECT_EQ(TmuxEvent(Begin{1, 2, 3}).kind_name(), "Begin");
  // Pins the numeric index of the kind, so a change that shifts WindowRenamed away from 28 fails
  // here.
  EXPECT_EQ(TmuxEvent(WindowRenamed{}).index(), 28u);
}

}  // namespace
}  // namespace escape_parser::tmux_cc
