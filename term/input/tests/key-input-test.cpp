// Keys typed into a terminal reach the program byte-exact in the encoding in
// force: xterm, application cursor keys, newline mode, CSI u and
// modifyOtherKeys, with the modes set by the program's own sequences.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/input/tests/input-test-support.h"

namespace term {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using K = input_types::KeyCode::Kind;

const Modifiers kNone = Modifiers::NONE;
const Modifiers kShift = Modifiers::SHIFT;
const Modifiers kCtrl = Modifiers::CTRL;
const Modifiers kAlt = Modifiers::ALT;

// One row of the table: the option is set, the setup bytes are fed, then the key is pressed once.
// The expected string is the whole output, so an empty one means that nothing may be written.
struct KeyCase {
  std::string name;
  std::string setup;  // bytes the program wrote before the key
  bool csi_u_option;
  KeyCode key;
  Modifiers modifiers;
  std::string expected;
};

TEST(KeyInput, EncodesByteExactInEachForm) {
  // The modifier parameter is 1 plus shift 1, alt 2 and ctrl 4, so ctrl up carries 5 and shift f5
  // carries 2. Ctrl with a letter keeps its low five bits: x is 0x78 and becomes 0x18, with an ESC
  // in front when alt is held. In CSI u, shift on a letter is folded into the code, so ctrl shift
  // a is 65 with 5, while ctrl shift 1 keeps 49 and gets 6. modifyOtherKeys puts the modifier
  // before the code, as in 27;5;99 for ctrl c.
  const std::vector<KeyCase> cases = {
      // xterm
      {"up", "", false, K::UpArrow, kNone, "\x1b[A"},
      {"ctrl up", "", false, K::UpArrow, kCtrl, "\x1b[1;5A"},
      {"home", "", false, K::Home, kNone, "\x1b[H"},
      {"shift f5", "", false, KeyCode::Function(5), kShift, "\x1b[15;2~"},
      {"f1", "", false, KeyCode::Function(1), kNone, "\x1bOP"},
      {"f24", "", false, KeyCode::Function(24), kNone, "\x1b[45~"},
      {"ctrl a", "", false, KeyCode::Char('a'), kCtrl, "\x01"},
      {"ctrl shift a", "", false, KeyCode::Char('a'), kCtrl | kShift, "\x01"},
      {"alt x", "", false, KeyCode::Char('x'), kAlt, "\x1bx"},
      {"ctrl alt x", "", false, KeyCode::Char('x'), kCtrl | kAlt, "\x1b\x18"},
      {"ctrl space", "", false, KeyCode::Char(' '), kCtrl, std::string(1, '\0')},
      {"ctrl i", "", false, KeyCode::Char('i'), kCtrl, "\t"},
      {"shift tab", "", false, input_types::KeyCode::Char(input_types::KeyCode::kTab), kShift,
       "\x1b[Z"},
      {"alt backspace", "", false, input_types::KeyCode::Char(input_types::KeyCode::kBackspace),
       kAlt, "\x1b\x7f"},
      {"enter", "", false, input_types::KeyCode::Char(input_types::KeyCode::kEnter), kNone, "\r"},
      {"non-ascii", "", false, KeyCode::Char(U'é'), kNone, "\xc3\xa9"},
      {"numpad9", "", false, input_types::KeyCode::Numpad(9), kNone, "\x1b[5~"},
      // DECCKM
      {"deckm up", "\x1b[?1h", false, K::UpArrow, kNone, "\x1bOA"},
      {"deckm end", "\x1b[?1h", false, K::End, kNone, "\x1bOF"},
      {"deckm shift up", "\x1b[?1h", false, K::UpArrow, kShift, "\x1b[1;2A"},
      {"deckm reset", "\x1b[?1h\x1b[?1l", false, K::DownArrow, kNone, "\x1b[B"},
      // LNM
      {"lnm enter", "\x1b[20h", false, input_types::KeyCode::Char(input_types::KeyCode::kEnter),
       kNone, "\r\n"},
      // CSI u through the option
      {"csi-u ctrl i", "", true, KeyCode::Char('i'), kCtrl, "\x1b[105;5u"},
      {"csi-u ctrl shift a", "", true, KeyCode::Char('a'), kCtrl | kShift, "\x1b[65;5u"},
      {"csi-u shift enter", "", true, input_types::KeyCode::Char(input_types::KeyCode::kEnter),
       kShift, "\x1b[13;2u"},
      {"csi-u ctrl shift 1", "", true, KeyCode::Char('1'), kCtrl | kShift, "\x1b[49;6u"},
      {"win32 mode turns csi-u off", "\x1b[?9001h", true, KeyCode::Char('i'), kCtrl, "\t"},
      {"win32 mode reset", "\x1b[?9001h\x1b[?9001l", true, KeyCode::Char('i'), kCtrl,
       "\x1b[105;5u"},
      // modifyOtherKeys
      {"mok2 ctrl 1", "\x1b[>4;2m", false, KeyCode::Char('1'), kCtrl, "\x1b[27;5;49~"},
      {"mok2 ctrl c", "\x1b[>4;2m", false, KeyCode::Char('c'), kCtrl, "\x1b[27;5;99~"},
      {"mok1 ctrl tab", "\x1b[>4;1m", false, input_types::KeyCode::Char(input_types::KeyCode::kTab),
       kCtrl, "\x1b[27;5;9~"},
      {"mok1 ctrl c", "\x1b[>4;1m", false, KeyCode::Char('c'), kCtrl, "\x03"},
      {"mok off again", "\x1b[>4;2m\x1b[>4;0m", false, KeyCode::Char('c'), kCtrl, "\x03"},
      // kitty stack: a Kitty encoding reaching the terminal encodes as xterm,
      // and the option does not turn it into CSI u
      {"kitty pushed", "\x1b[>1u", true, KeyCode::Char('i'), kCtrl, "\t"},
      {"kitty on primary, alt screen empty", "\x1b[>1u\x1b[?1049h", true, KeyCode::Char('i'), kCtrl,
       "\x1b[105;5u"},
      // keys that send nothing
      {"multiply", "", false, K::Multiply, kNone, ""},
      {"shift alone", "", false, K::Shift, kShift, ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh terminal for each row keeps modes set by one setup from reaching the next.
    auto t = testing::make_input_terminal();
    t.config->csi_u = c.csi_u_option;
    // The setup must come before the key, as the modes it sets decide the encoding.
    t.feed(c.setup);
    ASSERT_TRUE(key_down(t->input_context(), c.key, c.modifiers).has_value());
    // take_answers waits for its sentinel, so an empty result shows that nothing was sent, not
    // that it was read too soon.
    EXPECT_EQ(t.take_answers(), c.expected);
  }
}

// Releases succeed without output, even for Function(30), although a press beyond F24 is an error.
TEST(KeyInput, KeyUpWritesNothing) {
  auto t = testing::make_input_terminal();
  EXPECT_TRUE(key_up(t->input_context(), KeyCode::Char('a'), kNone).has_value());
  EXPECT_TRUE(
      key_up(t->input_context(), input_types::KeyCode::Char(input_types::KeyCode::kEnter), kNone)
          .has_value());
  EXPECT_TRUE(key_up(t->input_context(), KeyCode::Function(30), kNone).has_value());
  EXPECT_EQ(t.take_answers(), "");
}

// Each screen has its own stack of kitty flags, while the win32 mode belongs to the terminal as a
// whole. The steps build on each other, so their order matters.
TEST(KeyInput, CurrentKeyEncodingFollowsTheActiveScreensStack) {
  auto t = testing::make_input_terminal();
  EXPECT_EQ(current_key_encoding(t->input_context()), input_types::term_keys::KeyEncoding::xterm());
  // Pushes flags 5 on the primary screen's stack.
  t.feed("\x1b[>5u");
  EXPECT_EQ(current_key_encoding(t->input_context()),
            input_types::term_keys::KeyEncoding::kitty(5));
  // The alternate screen starts with an empty stack, so the encoding falls back to xterm.
  t.feed("\x1b[?1049h");
  EXPECT_EQ(current_key_encoding(t->input_context()), input_types::term_keys::KeyEncoding::xterm());
  t.feed("\x1b[?9001h");
  EXPECT_EQ(current_key_encoding(t->input_context()), input_types::term_keys::KeyEncoding::win32());
  // Back on the primary screen the pushed flags count again. They win over the win32 mode, which
  // is still set.
  t.feed("\x1b[?1049l");
  EXPECT_EQ(current_key_encoding(t->input_context()),
            input_types::term_keys::KeyEncoding::kitty(5));
}

// The error has to name the key's number, and the failed key must leave no partial sequence
// behind.
TEST(KeyInput, FunctionKeyBeyondF24FailsAndWritesNothing) {
  auto t = testing::make_input_terminal();
  auto sent = key_down(t->input_context(), KeyCode::Function(25), kNone);
  ASSERT_FALSE(sent.has_value());
  EXPECT_NE(sent.error().to_string().find("unhandled fkey number 25"), std::string::npos)
      << sent.error().to_string();
  EXPECT_EQ(t.take_answers(), "");
}

TEST(KeyInput, WriterFailureReachesTheCaller) {
  auto t = testing::make_input_terminal();
  // The writer has to be closed before the key is sent. Otherwise the write could still be queued
  // successfully and the failure would surface too late for this call.
  ASSERT_TRUE(testing::break_writer(t));
  EXPECT_FALSE(
      key_down(t->input_context(), input_types::KeyCode::Char(input_types::KeyCode::kEnter), kNone)
          .has_value());
  // A key that sends nothing does not touch the writer.
  EXPECT_TRUE(key_down(t->input_context(), K::Multiply, kNone).has_value());
}

}  // namespace
}  // namespace term
