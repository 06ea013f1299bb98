/*
 * Checks the terminal key encoder against a table of exact byte strings, then its failures, its
 * control mapping and the redacted debug texts. One table feeds two tests: the first encodes each
 * row as a press and compares the bytes, the second encodes the same rows as releases and wants
 * nothing back. Rows describe the terminal through small helpers that start from the defaults and
 * change one setting, so a row shows what it depends on. The table holds successful results only,
 * which is why function keys without a sequence have a test of their own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input-types/term-keys/key-encoding.h"
#include "input-types/term-keys/key-event.h"

namespace input_types::term_keys {
namespace {

using K = KeyCode::Kind;
// The control keys are the characters they type.
const KeyCode kTabKey = KeyCode::Char(KeyCode::kTab);
// Being a character, Enter takes the encoder's Char branch and not that of a named kind.
const KeyCode kEnterKey = KeyCode::Char(KeyCode::kEnter);
const KeyCode kEscapeKey = KeyCode::Char(KeyCode::kEscape);
// Do not swap this with the Delete key below: plain Backspace is expected to send 0x7f, while the
// key whose character is DEL sends CSI 3 ~.
const KeyCode kBackspaceKey = KeyCode::Char(KeyCode::kBackspace);
const KeyCode kDeleteKey = KeyCode::Char(KeyCode::kDelete);
// Short names for the general flags. The left and right variants need no rows of their own for
// each key, because encode_input strips them; one row checks that.
const Modifiers NONE = Modifiers::NONE;
const Modifiers SHIFT = Modifiers::SHIFT;
const Modifiers ALT = Modifiers::ALT;
const Modifiers CTRL = Modifiers::CTRL;
// Serves to tell "no modifier at all" from "none of Shift, Alt and Ctrl": Super F1 gives CSI 1;1
// P, but Super F5 stays CSI 15 ~.
const Modifiers SUPER = Modifiers::SUPER;

// Xterm encoding, both modes off and no modifyOtherKeys level. The level is empty rather than 0,
// which the encoder would treat as a level.
KeyEncodingOptions plain() { return {}; }
// Rows with this mode also check what it must leave alone: Shift Up stays CSI 1;2 A and keypad 1
// stays CSI F.
KeyEncodingOptions decckm() {
  KeyEncodingOptions o;
  o.application_cursor_keys = true;
  return o;
}
// Affects Enter alone, whose plain row then expects CR LF instead of CR.
KeyEncodingOptions lnm() {
  KeyEncodingOptions o;
  o.newline_mode = true;
  return o;
}
// The modifyOtherKeys level stays empty, so these rows show which keys CSI u changes by itself:
// Ctrl i becomes CSI 105;5 u, while Ctrl a keeps 0x01.
KeyEncodingOptions csi_u() {
  KeyEncodingOptions o;
  o.encoding = KeyEncoding::csi_u();
  return o;
}
// The encoding stays Xterm, since CSI u would take ASCII characters first and hide the CSI 27
// form. The levels differ for Ctrl x: 0x18 at level 1, CSI 27;5;120 ~ at level 2.
KeyEncodingOptions mok(std::int64_t level) {
  KeyEncodingOptions o;
  o.modify_other_keys = level;
  return o;
}
// For the encodings that must behave like Xterm: Ctrl i is expected as 0x09 under both Win32 and
// Kitty, not in the CSI u form.
KeyEncodingOptions with_encoding(KeyEncoding e) {
  KeyEncodingOptions o;
  o.encoding = e;
  return o;
}

// One row: the arguments of encode_input for a press and the bytes it must return. The name is
// printed on failure, so keep it telling.
struct Case {
  const char* name;
  // Rows may give a bare kind such as K::UpArrow, which converts to a KeyCode.
  KeyCode key;
  Modifiers mods;
  KeyEncodingOptions options;
  // A std::string, so that a NUL byte can be expected. Ctrl space needs std::string(1, '\0'),
  // because a literal "\0" would convert to an empty string.
  std::string expected;
};

const std::vector<Case>& cases() {
  // Built on the first call and shared by both tests. When adding a row, split the literal where a
  // hex digit follows a hex escape, as the Ctrl Alt 1 row does: "\x1b1" would be read as a single
  // escape, not as ESC and '1'.
  static const std::vector<Case> table = {
      // Characters and the control mapping.
      {"a", KeyCode::Char('a'), NONE, plain(), "a"},
      {"Shift a", KeyCode::Char('a'), SHIFT, plain(), "A"},
      {"Ctrl a", KeyCode::Char('a'), CTRL, plain(), "\x01"},
      {"Ctrl Shift a", KeyCode::Char('a'), CTRL | SHIFT, plain(), "\x01"},
      {"Alt x", KeyCode::Char('x'), ALT, plain(), "\x1bx"},
      {"Alt Shift x", KeyCode::Char('x'), ALT | SHIFT, plain(), "\x1bX"},
      {"Ctrl Alt x", KeyCode::Char('x'), CTRL | ALT, plain(), "\x1b\x18"},
      {"Ctrl space", KeyCode::Char(' '), CTRL, plain(), std::string(1, '\0')},
      {"Ctrl 2", KeyCode::Char('2'), CTRL, plain(), std::string(1, '\0')},
      {"Ctrl 3", KeyCode::Char('3'), CTRL, plain(), "\x1b"},
      {"Ctrl 7", KeyCode::Char('7'), CTRL, plain(), "\x1f"},
      {"Ctrl /", KeyCode::Char('/'), CTRL, plain(), "\x1f"},
      {"Ctrl ?", KeyCode::Char('?'), CTRL, plain(), "\x7f"},
      {"Ctrl [", KeyCode::Char('['), CTRL, plain(), "\x1b"},
      {"Ctrl 1 no mapping keeps Ctrl", KeyCode::Char('1'), CTRL, plain(), "1"},
      {"Alt punctuation", KeyCode::Char('.'), ALT, plain(), "\x1b."},
      {"Super alone is a modifier for text", KeyCode::Char('a'), SUPER, plain(), "a"},
      {"non-ASCII plain", KeyCode::Char(U'é'), NONE, plain(), "\xc3\xa9"},
      {"non-ASCII Ctrl unchanged", KeyCode::Char(U'é'), CTRL, plain(), "\xc3\xa9"},
      {"non-ASCII Alt gets ESC", KeyCode::Char(U'é'), ALT, plain(), "\x1b\xc3\xa9"},
      {"non-ASCII Shift kept", KeyCode::Char(U'é'), SHIFT, plain(), "\xc3\xa9"},
      {"Char DEL is Delete", KeyCode::Char(0x7f), NONE, plain(), "\x1b[3~"},
      {"Char DEL Shift", KeyCode::Char(0x7f), SHIFT, plain(), "\x1b[3;2~"},
      {"Char BS Ctrl", KeyCode::Char(0x08), CTRL, plain(), "\x08"},
      {"Char BS plain", KeyCode::Char(0x08), NONE, plain(), "\x7f"},
      {"positional bits ignored", KeyCode::Char('a'),
       Modifiers::LEFT_CTRL | Modifiers::ENHANCED_KEY, plain(), "a"},

      // Cursor keys.
      {"Up", K::UpArrow, NONE, plain(), "\x1b[A"},
      {"Up DECCKM", K::UpArrow, NONE, decckm(), "\x1bOA"},
      {"Shift Up", K::UpArrow, SHIFT, plain(), "\x1b[1;2A"},
      {"Shift Up DECCKM", K::UpArrow, SHIFT, decckm(), "\x1b[1;2A"},
      {"Ctrl Up", K::UpArrow, CTRL, plain(), "\x1b[1;5A"},
      {"Ctrl Alt Shift Down", K::DownArrow, CTRL | ALT | SHIFT, plain(), "\x1b[1;8B"},
      {"Alt Right", K::RightArrow, ALT, plain(), "\x1b[1;3C"},
      {"Left DECCKM", K::LeftArrow, NONE, decckm(), "\x1bOD"},
      {"Super Left is plain", K::LeftArrow, SUPER, plain(), "\x1b[D"},
      {"Home", K::Home, NONE, plain(), "\x1b[H"},
      {"KeyPadHome", K::KeyPadHome, NONE, plain(), "\x1b[H"},
      {"End DECCKM", K::End, NONE, decckm(), "\x1bOF"},
      {"KeyPadEnd Ctrl", K::KeyPadEnd, CTRL, plain(), "\x1b[1;5F"},
      {"ApplicationUpArrow without mode", K::ApplicationUpArrow, NONE, plain(), "\x1bOA"},
      {"ApplicationLeftArrow Shift", K::ApplicationLeftArrow, SHIFT, plain(), "\x1b[1;2D"},
      {"Insert", K::Insert, NONE, plain(), "\x1b[2~"},
      {"Numpad0", KeyCode::Numpad(0), NONE, plain(), "\x1b[2~"},
      {"Delete", kDeleteKey, NONE, plain(), "\x1b[3~"},
      {"Decimal Ctrl", K::Decimal, CTRL, plain(), "\x1b[3;5~"},
      {"PageUp", K::PageUp, NONE, plain(), "\x1b[5~"},
      {"Numpad9", KeyCode::Numpad(9), NONE, plain(), "\x1b[5~"},
      {"KeyPadPageDown", K::KeyPadPageDown, NONE, plain(), "\x1b[6~"},
      {"Numpad3", KeyCode::Numpad(3), NONE, plain(), "\x1b[6~"},
      {"PageDown Alt", K::PageDown, ALT, plain(), "\x1b[6;3~"},
      {"Numpad1", KeyCode::Numpad(1), NONE, decckm(), "\x1b[F"},
      {"Numpad2", KeyCode::Numpad(2), NONE, plain(), "\x1b[B"},
      {"Numpad4", KeyCode::Numpad(4), NONE, plain(), "\x1b[D"},
      {"Numpad5", KeyCode::Numpad(5), NONE, plain(), "\x1b[E"},
      {"KeyPadBegin Shift", K::KeyPadBegin, SHIFT, plain(), "\x1b[1;2E"},
      {"Numpad6", KeyCode::Numpad(6), NONE, plain(), "\x1b[C"},
      {"Numpad7", KeyCode::Numpad(7), NONE, plain(), "\x1b[H"},
      {"Numpad8 Ctrl", KeyCode::Numpad(8), CTRL, plain(), "\x1b[1;5A"},

      // Function keys.
      {"F1", KeyCode::Function(1), NONE, plain(), "\x1bOP"},
      {"F4", KeyCode::Function(4), NONE, plain(), "\x1bOS"},
      {"Shift F2", KeyCode::Function(2), SHIFT, plain(), "\x1b[1;2Q"},
      {"F1 Super alone", KeyCode::Function(1), SUPER, plain(), "\x1b[1;1P"},
      {"F1 Leader alone", KeyCode::Function(1), Modifiers::LEADER, plain(), "\x1b[1;1P"},
      {"F5", KeyCode::Function(5), NONE, plain(), "\x1b[15~"},
      {"F5 Super alone", KeyCode::Function(5), SUPER, plain(), "\x1b[15~"},
      {"Shift F5", KeyCode::Function(5), SHIFT, plain(), "\x1b[15;2~"},
      {"F6", KeyCode::Function(6), NONE, plain(), "\x1b[17~"},
      {"F11", KeyCode::Function(11), NONE, plain(), "\x1b[23~"},
      {"Ctrl F12", KeyCode::Function(12), CTRL, plain(), "\x1b[24;5~"},
      {"F13", KeyCode::Function(13), NONE, plain(), "\x1b[25~"},
      {"F17", KeyCode::Function(17), NONE, plain(), "\x1b[31~"},
      {"F21", KeyCode::Function(21), NONE, plain(), "\x1b[42~"},
      {"F24", KeyCode::Function(24), NONE, plain(), "\x1b[45~"},

      // Tab, Enter, Escape, Backspace.
      {"Tab", kTabKey, NONE, plain(), "\t"},
      {"Shift Tab", kTabKey, SHIFT, plain(), "\x1b[Z"},
      {"Ctrl Tab", kTabKey, CTRL, plain(), "\x1b[9;5u"},
      {"Ctrl Shift Tab", kTabKey, CTRL | SHIFT, plain(), "\x1b[1;5Z"},
      {"Alt Tab", kTabKey, ALT, plain(), "\x1b\t"},
      {"Alt Shift Tab", kTabKey, ALT | SHIFT, plain(), "\x1b\x1b[Z"},
      {"Super Tab", kTabKey, SUPER, plain(), "\t"},
      {"Ctrl Tab modifyOtherKeys 1", kTabKey, CTRL, mok(1), "\x1b[27;5;9~"},
      {"Enter", kEnterKey, NONE, plain(), "\r"},
      {"Enter newline mode", kEnterKey, NONE, lnm(), "\r\n"},
      {"Alt Enter", kEnterKey, ALT, plain(), "\x1b\r"},
      {"Shift Enter", kEnterKey, SHIFT, plain(), "\r"},
      {"Shift Enter CSI u", kEnterKey, SHIFT, csi_u(), "\x1b[13;2u"},
      {"Ctrl Enter modifyOtherKeys 2", kEnterKey, CTRL, mok(2), "\x1b[27;5;13~"},
      {"Escape", kEscapeKey, NONE, plain(), "\x1b"},
      {"Alt Escape", kEscapeKey, ALT, plain(), "\x1b\x1b"},
      {"Ctrl Escape CSI u", kEscapeKey, CTRL, csi_u(), "\x1b[27;5u"},
      {"Ctrl Escape modifyOtherKeys 1", kEscapeKey, CTRL, mok(1), "\x1b"},
      {"Backspace", kBackspaceKey, NONE, plain(), "\x7f"},
      {"Alt Backspace", kBackspaceKey, ALT, plain(), "\x1b\x7f"},
      {"Ctrl Backspace", kBackspaceKey, CTRL, plain(), "\x08"},
      {"Shift Backspace", kBackspaceKey, SHIFT, plain(), "\x7f"},
      {"Shift Backspace modifyOtherKeys 2", kBackspaceKey, SHIFT, mok(2), "\x1b[27;2;127~"},
      {"Ctrl Backspace CSI u", kBackspaceKey, CTRL, csi_u(), "\x1b[8;5u"},

      // CSI u.
      {"Ctrl i CSI u", KeyCode::Char('i'), CTRL, csi_u(), "\x1b[105;5u"},
      {"Ctrl m CSI u", KeyCode::Char('m'), CTRL, csi_u(), "\x1b[109;5u"},
      {"Ctrl [ CSI u", KeyCode::Char('['), CTRL, csi_u(), "\x1b[91;5u"},
      {"Ctrl @ CSI u", KeyCode::Char('@'), CTRL, csi_u(), "\x1b[64;5u"},
      {"Ctrl Shift a CSI u", KeyCode::Char('a'), CTRL | SHIFT, csi_u(), "\x1b[65;5u"},
      {"Ctrl a CSI u keeps control mapping", KeyCode::Char('a'), CTRL, csi_u(), "\x01"},
      {"Ctrl Shift 1 CSI u keeps Shift", KeyCode::Char('1'), CTRL | SHIFT, csi_u(), "\x1b[49;6u"},
      {"Ctrl Alt 1 CSI u: Alt wins for digits", KeyCode::Char('1'), CTRL | ALT, csi_u(),
       "\x1b"
       "1"},
      {"non-ASCII Ctrl CSI u", KeyCode::Char(U'é'), CTRL, csi_u(), "\xc3\xa9"},
      {"Win32 encodes as xterm", KeyCode::Char('i'), CTRL, with_encoding(KeyEncoding::win32()),
       "\x09"},
      {"Kitty encodes as xterm", KeyCode::Char('i'), CTRL, with_encoding(KeyEncoding::kitty(1)),
       "\x09"},

      // modifyOtherKeys.
      {"Ctrl 1 modifyOtherKeys 2", KeyCode::Char('1'), CTRL, mok(2), "\x1b[27;5;49~"},
      {"Ctrl c modifyOtherKeys 2", KeyCode::Char('c'), CTRL, mok(2), "\x1b[27;5;99~"},
      {"Ctrl x modifyOtherKeys 2", KeyCode::Char('x'), CTRL, mok(2), "\x1b[27;5;120~"},
      {"Ctrl c modifyOtherKeys 1", KeyCode::Char('c'), CTRL, mok(1), "\x03"},
      {"Ctrl x modifyOtherKeys 1", KeyCode::Char('x'), CTRL, mok(1), "\x18"},
      {"Ctrl A modifyOtherKeys 1", KeyCode::Char('A'), CTRL, mok(1), "\x1b[27;5;65~"},
      {"Ctrl 1 modifyOtherKeys 1", KeyCode::Char('1'), CTRL, mok(1), "\x1b[27;5;49~"},
      {"Alt e-acute modifyOtherKeys 1", KeyCode::Char(U'é'), ALT, mok(1), "\x1b[27;3;233~"},

      // Keys that send nothing.
      {"Multiply", K::Multiply, NONE, plain(), ""},
      {"MediaPlayPause", K::MediaPlayPause, NONE, plain(), ""},
      {"Shift", K::Shift, SHIFT, plain(), ""},
      {"InternalPasteStart", K::InternalPasteStart, NONE, plain(), ""},
      {"VolumeUp", K::VolumeUp, CTRL, plain(), ""},
      {"Menu", K::Menu, NONE, plain(), ""},
      {"Numpad beyond 9", KeyCode::Numpad(10), NONE, plain(), ""},
      // Keys only the window layer knows.
      {"Composed", KeyCode::Composed("ab"), NONE, plain(), ""},
      {"RawCode", KeyCode::RawCode(42), NONE, plain(), ""},
      {"Physical", KeyCode::Physical(PhysKeyCode::A), NONE, plain(), ""},
      {"VoidSymbol", K::VoidSymbol, NONE, plain(), ""},
  };
  return table;
}

TEST(KeyEncodingTest, EncodesEveryCaseByteExact) {
  for (const Case& c : cases()) {
    // The last argument marks a press; with false each row would come back empty.
    auto result = encode_input(c.key, c.mods, c.options, true);
    // An assertion that stops the test, because the next line dereferences the result. A mere
    // mismatch of bytes lets the remaining rows run.
    ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error().to_string();
    EXPECT_EQ(*result, c.expected) << c.name;
  }
}

// Reusing the whole table covers each handler with its modifiers and options, so no key kind in it
// can leak bytes on release.
TEST(KeyEncodingTest, ReleasesSendNothing) {
  for (const Case& c : cases()) {
    auto result = encode_input(c.key, c.mods, c.options, false);
    ASSERT_TRUE(result.has_value()) << c.name;
    EXPECT_EQ(*result, "") << c.name;
  }
  // F30 fails as a press, so it cannot be a table row. Its release must succeed, which holds only
  // while the release check comes before the encoding.
  auto f30 = encode_input(KeyCode::Function(30), NONE, plain(), false);
  ASSERT_TRUE(f30.has_value());
  EXPECT_EQ(*f30, "");
}

TEST(KeyEncodingTest, FunctionKeysBeyondF24Fail) {
  // 25 is the first number past the last sequence, 255 the largest the type can hold, and 0 lies
  // below F1.
  for (std::uint8_t n : {25, 30, 255, 0}) {
    auto result = encode_input(KeyCode::Function(n), NONE, plain(), true);
    // Converted to int because a std::uint8_t would be streamed as a character.
    ASSERT_FALSE(result.has_value()) << int(n);
    // std::to_string takes n as an int, so the text ends in digits, such as "unhandled fkey number
    // 255".
    EXPECT_EQ(result.error().to_string(), "unhandled fkey number " + std::to_string(n));
  }
}

TEST(KeyEncodingTest, ControlMappingCoversPrintableAsciiOnly) {
  // The two ends of the first range: 0x40 - 0x40 is 0 and 0x5f - 0x40 is 0x1f.
  EXPECT_EQ(control_mapping('@'), char32_t{0});
  EXPECT_EQ(control_mapping('_'), char32_t{0x1f});
  // The second range starts again at 0 and ends at '~', where 0x7e - 0x60 is 0x1e.
  EXPECT_EQ(control_mapping('`'), char32_t{0});
  EXPECT_EQ(control_mapping('~'), char32_t{0x1e});
  // The digits follow no range and are mapped one by one. The table reaches 2, 3 and 7 through
  // Ctrl; these lines add the others.
  EXPECT_EQ(control_mapping('4'), char32_t{0x1c});
  EXPECT_EQ(control_mapping('5'), char32_t{0x1d});
  EXPECT_EQ(control_mapping('6'), char32_t{0x1e});
  // Breaks the run that takes 3 to 7 to 0x1b to 0x1f: 8 gives DEL.
  EXPECT_EQ(control_mapping('8'), char32_t{0x7f});
  // Covers the digits without a mapping, unmapped punctuation, DEL just past the second range, a
  // character that is already a control code, and one outside ASCII. The result must be nothing
  // rather than 0, since 0 is a real mapping, for '@' among others.
  for (char32_t c : {U'1', U'9', U'0', U'!', U'.', U'\x7f', U'\x1b', U'é'}) {
    // Cast to print the code point as a number, as C++20 deletes stream output of a char32_t to a
    // narrow stream.
    EXPECT_EQ(control_mapping(c), std::nullopt) << static_cast<unsigned>(c);
  }
}

TEST(KeyCodeTest, DebugTextHidesTypedText) {
  // The number identifies a key and is not typed text, so it stays visible.
  EXPECT_EQ(KeyCode::Function(5).debug_text(), "Function(5)");
  // The kind is wrapped in a KeyCode by hand, because an enumerator has no member functions to
  // call.
  EXPECT_EQ(KeyCode(K::KeyPadBegin).debug_text(), "KeyPadBegin");
  // Typed characters never reach logs.
  EXPECT_EQ(KeyCode::Char('p').debug_text(), "Char(<redacted>)");
  // The event must not bring back what its key hides. The extra parentheses are needed: the comma
  // inside the braces would otherwise split the macro's arguments.
  EXPECT_EQ((KeyEvent{KeyCode::Char('p'), CTRL}).debug_text(),
            "KeyEvent { key: Char(<redacted>), modifiers: CTRL }");
}

}  // namespace
}  // namespace input_types::term_keys
