/*
 * Checks how Action values describe themselves, compare, copy and move, and how single characters
 * and bytes are quoted in diagnostic text. Actions are built directly through the factories and
 * payload constructors, so no parser takes part. The exact strings matter beyond these tests,
 * because the parser tests compare whole streams by debug_string.
 */
#include "escape-parser/parser/action.h"

#include <gtest/gtest.h>

#include "escape-parser/parser/char-debug.h"

namespace escape_parser {
namespace {

TEST(Action, KindsAndDebugForms) {
  EXPECT_EQ(Action::print('a').debug_string(), "Print('a')");
  EXPECT_EQ(Action::print('\n').debug_string(), "Print('\\n')");
  EXPECT_EQ(Action::print_string("a\"b\n").debug_string(), "PrintString(\"a\\\"b\\n\")");
  EXPECT_EQ(Action::control(ControlCode::NEL).debug_string(), "Control(NEL)");
  EXPECT_EQ(Action::device_control(DeviceControlMode::exit()).debug_string(), "DeviceControl(Exit)");
  EXPECT_EQ(Action(Esc(EscCode::FullReset)).debug_string(), "Esc(Code(FullReset))");
  EXPECT_EQ(Action(Action::XtGetTcap{{"TN", "co"}}).debug_string(), "XtGetTcap([\"TN\", \"co\"])");

  EXPECT_EQ(Action::print('a').kind(), Action::Kind::Print);
  EXPECT_EQ(Action(Sixel{}).kind(), Action::Kind::Sixel);
  EXPECT_EQ(Action(Sixel{}).kind_name(), "Sixel");
  EXPECT_EQ(Action(Action::XtGetTcap{}).kind_name(), "XtGetTcap");
}

TEST(Action, CopiesOwnTheirPayload) {
  Sixel sixel;
  sixel.data.push_back(sixel::Data{5});
  const Action original(sixel);
  Action copy = original;
  EXPECT_EQ(copy, original);
  // The values are equal but the payload addresses differ: equality looks at the content, while a
  // copy holds a Sixel of its own.
  EXPECT_NE(copy.as_sixel(), original.as_sixel());
  Action moved = std::move(copy);
  EXPECT_EQ(moved, original);
  EXPECT_NE(Action::print('a'), Action::print('b'));
  // The kind counts as well as the text, so a Print and a one-character PrintString are different
  // actions.
  EXPECT_NE(Action::print('a'), Action::print_string("a"));
}

TEST(Action, StaysSmall) {
  // Payloads that are large or rare live out of line.
  EXPECT_LE(sizeof(Action), 64u);
}

TEST(CharDebug, QuotesAndEscapes) {
  EXPECT_EQ(quoted_char_debug('x'), "'x'");
  EXPECT_EQ(quoted_char_debug('\''), "'\\''");
  EXPECT_EQ(quoted_char_debug('\\'), "'\\\\'");
  EXPECT_EQ(quoted_char_debug(0x1b), "'\\u{1b}'");
  EXPECT_EQ(quoted_char_debug(0x7f), "'\\u{7f}'");
  EXPECT_EQ(quoted_char_debug(0x85), "'\\u{85}'");
  EXPECT_EQ(quoted_char_debug(U'\u00e9'), "'\xC3\xA9'");
  // As a character, U+00E9 is printable and appears as itself; as a byte, 0xe9 is escaped and its
  // hex value added.
  EXPECT_EQ(quoted_byte_debug(0xe9), "'\\u{e9}' 0xe9");
  EXPECT_EQ(quoted_byte_debug('q'), "'q' 0x71");
}

}  // namespace
}  // namespace escape_parser
