// The kitty keyboard protocol through the whole road: xdotool presses keys
// on the X server, the window encodes them for the flags the program asked
// for, and `cat` in raw mode writes what it received to a file. The bytes
// are those kitty 0.26 writes for the same xdotool keys under Xvfb, except
// where this terminal's encoding is defined otherwise (marked below). The
// keypad 5 is typed with Num Lock, which xdotool locks to type it (and
// unlocks again for the keypad 1 after it): the keys in between report it.

#include "escape-parser/parser/parser.h"
#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

class KittyKeyboardDesktopTest : public DesktopInputTest {
 protected:
  bool terminals_read_the_configuration() const override { return true; }
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  hide_mouse_cursor_when_typing = false, enable_kitty_keyboard = true }\n";
  }

  // As if the program had written `bytes`: the keyboard flags change at
  // once, in the order of the keys typed.
  void program_writes(std::string_view bytes) {
    std::vector<escape_parser::Action> actions;
    escape_parser::Parser parser;
    parser.parse(bytes, [&](escape_parser::Action action) { actions.push_back(std::move(action)); });
    pane_->perform_actions(std::move(actions));
  }
};

struct KeyCase {
  int flags;
  const char* keys;
  std::string bytes;
};

const std::vector<KeyCase>& key_cases() {
  using namespace std::string_literals;  // the bytes may hold NUL
  static const std::vector<KeyCase> cases = {
      // flags 1
      {1, "a", "a"s},
      {1, "shift+a", "A"s},
      {1, "ctrl+a", "\x1b[97;5u"s},
      {1, "alt+a", "\x1b[97;3u"s},
      {1, "Escape", "\x1b[27u"s},
      {1, "Return", "\r"s},
      {1, "Tab", "\t"s},
      {1, "shift+Tab", "\x1b[9;2u"s},
      {1, "BackSpace", "\x7f"s},
      {1, "Delete", "\x1b[3~"s},
      {1, "shift+Delete", "\x1b[3;2~"s},
      {1, "ctrl+BackSpace", "\x1b[127;5u"s},
      {1, "space", " "s},
      {1, "ctrl+space", "\x1b[32;5u"s},
      {1, "Up", "\x1b[A"s},
      {1, "ctrl+Up", "\x1b[1;5A"s},
      {1, "F1", "\x1b[P"s},
      {1, "F5", "\x1b[15~"s},
      {1, "shift+F5", "\x1b[15;2~"s},
      {1, "Home", "\x1b[H"s},
      {1, "End", "\x1b[F"s},
      {1, "Page_Up", "\x1b[5~"s},
      {1, "Insert", "\x1b[2~"s},
      {1, "KP_Enter", "\x1b[57414u"s},
      {1, "KP_Begin", "\x1b[E"s},
      {1, "KP_Up", "\x1b[57419u"s},
      {1, "ctrl+a", "\x1b[97;5u"s},
      {1, "KP_5", "5"s},
      {1, "ctrl+space", "\x1b[32;133u"s},
      {1, "a", "a"s},
      {1, "KP_1", "1"s},
      {1, "shift+Delete", "\x1b[3;2~"s},
      // flags 2
      {2, "a", "a\x1b[97;1:3u"s},
      {2, "shift+a", "A\x1b[97;1:3u"s},
      {2, "ctrl+a", "\x01\x1b[97;1:3u"s},
      {2, "alt+a", "\x1b" "a\x1b[97;1:3u"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {2, "Escape", "\x1b\x1b[27;1:3u"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {2, "Return", "\r\x1b[13;1:3u"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {2, "Tab", "\t\x1b[9;1:3u"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {2, "shift+Tab", "\x1b[9;2u\x1b[9;1:3u"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {2, "BackSpace", "\x7f\x1b[127;1:3u"s},
      {2, "Delete", "\x1b[3~\x1b[3;1:3~"s},
      {2, "shift+Delete", "\x1b[3;2~\x1b[3;1:3~"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {2, "ctrl+BackSpace", "\x1b[127;5u\x1b[127;1:3u"s},
      {2, "space", " \x1b[32;1:3u"s},
      // Ctrl+Space is Space with Ctrl, not NUL
      {2, "ctrl+space", "\x1b[32;5u\x1b[32;1:3u"s},
      {2, "Up", "\x1b[A\x1b[1;1:3A"s},
      {2, "ctrl+Up", "\x1b[1;5A\x1b[1;1:3A"s},
      {2, "F1", "\x1b[P\x1b[1;1:3P"s},
      {2, "F5", "\x1b[15~\x1b[15;1:3~"s},
      {2, "shift+F5", "\x1b[15;2~\x1b[15;1:3~"s},
      {2, "Home", "\x1b[H\x1b[1;1:3H"s},
      {2, "End", "\x1b[F\x1b[1;1:3F"s},
      {2, "Page_Up", "\x1b[5~\x1b[5;1:3~"s},
      {2, "Insert", "\x1b[2~\x1b[2;1:3~"s},
      // kitty repeats the legacy byte on release; here the release is reported as the keypad key
      {2, "KP_Enter", "\r\x1b[57414;1:3u"s},
      {2, "KP_Begin", "\x1b[E\x1b[1;1:3E"s},
      // keypad keys are keypad numbers in every mode
      {2, "KP_Up", "\x1b[57419u\x1b[57419;1:3u"s},
      {2, "ctrl+a", "\x01\x1b[97;1:3u"s},
      {2, "KP_5", "5\x1b[57404;129:3u"s},
      {2, "ctrl+space", "\x1b[32;133u\x1b[32;129:3u"s},
      {2, "a", "a\x1b[97;129:3u"s},
      // the key number follows the LED: xdotool unlocked Num Lock before the release
      {2, "KP_1", "1\x1b[57424;1:3u"s},
      {2, "shift+Delete", "\x1b[3;2~\x1b[3;1:3~"s},
      // flags 3
      {3, "a", "a\x1b[97;1:3u"s},
      {3, "shift+a", "A\x1b[97;1:3u"s},
      {3, "ctrl+a", "\x1b[97;5u\x1b[97;1:3u"s},
      {3, "alt+a", "\x1b[97;3u\x1b[97;1:3u"s},
      {3, "Escape", "\x1b[27u\x1b[27;1:3u"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {3, "Return", "\r\x1b[13;1:3u"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {3, "Tab", "\t\x1b[9;1:3u"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {3, "shift+Tab", "\x1b[9;2u\x1b[9;1:3u"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {3, "BackSpace", "\x7f\x1b[127;1:3u"s},
      {3, "Delete", "\x1b[3~\x1b[3;1:3~"s},
      {3, "shift+Delete", "\x1b[3;2~\x1b[3;1:3~"s},
      // kitty repeats the legacy byte on release; here the release is reported
      {3, "ctrl+BackSpace", "\x1b[127;5u\x1b[127;1:3u"s},
      {3, "space", " \x1b[32;1:3u"s},
      {3, "ctrl+space", "\x1b[32;5u\x1b[32;1:3u"s},
      {3, "Up", "\x1b[A\x1b[1;1:3A"s},
      {3, "ctrl+Up", "\x1b[1;5A\x1b[1;1:3A"s},
      {3, "F1", "\x1b[P\x1b[1;1:3P"s},
      {3, "F5", "\x1b[15~\x1b[15;1:3~"s},
      {3, "shift+F5", "\x1b[15;2~\x1b[15;1:3~"s},
      {3, "Home", "\x1b[H\x1b[1;1:3H"s},
      {3, "End", "\x1b[F\x1b[1;1:3F"s},
      {3, "Page_Up", "\x1b[5~\x1b[5;1:3~"s},
      {3, "Insert", "\x1b[2~\x1b[2;1:3~"s},
      {3, "KP_Enter", "\x1b[57414u\x1b[57414;1:3u"s},
      {3, "KP_Begin", "\x1b[E\x1b[1;1:3E"s},
      {3, "KP_Up", "\x1b[57419u\x1b[57419;1:3u"s},
      {3, "ctrl+a", "\x1b[97;5u\x1b[97;1:3u"s},
      {3, "KP_5", "5\x1b[57404;129:3u"s},
      {3, "ctrl+space", "\x1b[32;133u\x1b[32;129:3u"s},
      {3, "a", "a\x1b[97;129:3u"s},
      // the key number follows the LED
      {3, "KP_1", "1\x1b[57424;1:3u"s},
      {3, "shift+Delete", "\x1b[3;2~\x1b[3;1:3~"s},
      // flags 4
      {4, "a", "a"s},
      {4, "shift+a", "A"s},
      // alternate keys report every key with modifiers as CSI u
      {4, "ctrl+a", "\x1b[97;5u"s},
      // alternate keys report every key with modifiers as CSI u
      {4, "alt+a", "\x1b[97;3u"s},
      {4, "Escape", "\x1b"s},
      {4, "Return", "\r"s},
      {4, "Tab", "\t"s},
      // Shift+Tab is Tab with Shift, not the legacy back-tab
      {4, "shift+Tab", "\x1b[9;2u"s},
      {4, "BackSpace", "\x7f"s},
      {4, "Delete", "\x1b[3~"s},
      {4, "shift+Delete", "\x1b[3;2~"s},
      // Backspace names 8 as its base-layout key
      {4, "ctrl+BackSpace", "\x1b[127::8;5u"s},
      {4, "space", " "s},
      // Ctrl+Space is Space with Ctrl, not NUL
      {4, "ctrl+space", "\x1b[32;5u"s},
      {4, "Up", "\x1b[A"s},
      {4, "ctrl+Up", "\x1b[1;5A"s},
      // F1 to F4 keep their CSI forms
      {4, "F1", "\x1b[P"s},
      {4, "F5", "\x1b[15~"s},
      {4, "shift+F5", "\x1b[15;2~"s},
      {4, "Home", "\x1b[H"s},
      {4, "End", "\x1b[F"s},
      {4, "Page_Up", "\x1b[5~"s},
      {4, "Insert", "\x1b[2~"s},
      {4, "KP_Enter", "\r"s},
      {4, "KP_Begin", "\x1b[E"s},
      // keypad keys are keypad numbers in every mode
      {4, "KP_Up", "\x1b[57419u"s},
      // alternate keys report every key with modifiers as CSI u
      {4, "ctrl+a", "\x1b[97;5u"s},
      {4, "KP_5", "5"s},
      {4, "ctrl+space", "\x1b[32;133u"s},
      {4, "a", "a"s},
      {4, "KP_1", "1"s},
      {4, "shift+Delete", "\x1b[3;2~"s},
      // flags 8
      {8, "a", "\x1b[97u"s},
      {8, "shift+a", "\x1b[57441u\x1b[97;2u"s},
      {8, "ctrl+a", "\x1b[57442u\x1b[97;5u"s},
      {8, "alt+a", "\x1b[57443u\x1b[97;3u"s},
      {8, "Escape", "\x1b[27u"s},
      {8, "Return", "\x1b[13u"s},
      {8, "Tab", "\x1b[9u"s},
      // Shift+Tab is Tab with Shift, not the legacy back-tab
      {8, "shift+Tab", "\x1b[57441u\x1b[9;2u"s},
      {8, "BackSpace", "\x1b[127u"s},
      {8, "Delete", "\x1b[3~"s},
      {8, "shift+Delete", "\x1b[57441u\x1b[3;2~"s},
      // Ctrl+Backspace is Backspace with Ctrl
      {8, "ctrl+BackSpace", "\x1b[57442u\x1b[127;5u"s},
      {8, "space", "\x1b[32u"s},
      {8, "ctrl+space", "\x1b[57442u\x1b[32;5u"s},
      {8, "Up", "\x1b[A"s},
      {8, "ctrl+Up", "\x1b[57442u\x1b[1;5A"s},
      // F1 to F4 keep their CSI forms
      {8, "F1", "\x1b[P"s},
      {8, "F5", "\x1b[15~"s},
      {8, "shift+F5", "\x1b[57441u\x1b[15;2~"s},
      {8, "Home", "\x1b[H"s},
      {8, "End", "\x1b[F"s},
      {8, "Page_Up", "\x1b[5~"s},
      {8, "Insert", "\x1b[2~"s},
      // keypad keys are keypad numbers in every mode
      {8, "KP_Enter", "\x1b[57414u"s},
      {8, "KP_Begin", "\x1b[E"s},
      // keypad keys are keypad numbers in every mode
      {8, "KP_Up", "\x1b[57419u"s},
      {8, "ctrl+a", "\x1b[57442u\x1b[97;5u"s},
      {8, "KP_5", "\x1b[57360u\x1b[57404;129u"s},
      {8, "ctrl+space", "\x1b[57442;129u\x1b[32;133u"s},
      {8, "a", "\x1b[97;129u"s},
      {8, "KP_1", "\x1b[57360;129u\x1b[57400;129u"s},
      {8, "shift+Delete", "\x1b[57441u\x1b[3;2~"s},
      // flags 16
      {16, "a", "a"s},
      {16, "shift+a", "A"s},
      {16, "ctrl+a", "\x01"s},
      {16, "alt+a", "\x1b" "a"s},
      {16, "Escape", "\x1b"s},
      {16, "Return", "\r"s},
      {16, "Tab", "\t"s},
      // Shift+Tab is Tab with Shift, not the legacy back-tab
      {16, "shift+Tab", "\x1b[9;2u"s},
      {16, "BackSpace", "\x7f"s},
      {16, "Delete", "\x1b[3~"s},
      {16, "shift+Delete", "\x1b[3;2~"s},
      // Ctrl+Backspace is Backspace with Ctrl
      {16, "ctrl+BackSpace", "\x1b[127;5u"s},
      {16, "space", " "s},
      // Ctrl+Space is Space with Ctrl, not NUL
      {16, "ctrl+space", "\x1b[32;5u"s},
      {16, "Up", "\x1b[A"s},
      {16, "ctrl+Up", "\x1b[1;5A"s},
      // F1 to F4 keep their CSI forms
      {16, "F1", "\x1b[P"s},
      {16, "F5", "\x1b[15~"s},
      {16, "shift+F5", "\x1b[15;2~"s},
      {16, "Home", "\x1b[H"s},
      {16, "End", "\x1b[F"s},
      {16, "Page_Up", "\x1b[5~"s},
      {16, "Insert", "\x1b[2~"s},
      {16, "KP_Enter", "\r"s},
      {16, "KP_Begin", "\x1b[E"s},
      // keypad keys are keypad numbers in every mode
      {16, "KP_Up", "\x1b[57419u"s},
      {16, "ctrl+a", "\x01"s},
      {16, "KP_5", "5"s},
      {16, "ctrl+space", "\x1b[32;133u"s},
      {16, "a", "a"s},
      {16, "KP_1", "1"s},
      {16, "shift+Delete", "\x1b[3;2~"s},
      // flags 31
      {31, "a", "\x1b[97;;97u\x1b[97;1:3u"s},
      {31, "shift+a", "\x1b[57441u\x1b[97:65;2;65u\x1b[57441;2:3u\x1b[97;1:3u"s},
      {31, "ctrl+a", "\x1b[57442u\x1b[97;5u\x1b[57442;5:3u\x1b[97;1:3u"s},
      {31, "alt+a", "\x1b[57443u\x1b[97;3u\x1b[57443;3:3u\x1b[97;1:3u"s},
      {31, "Escape", "\x1b[27u\x1b[27;1:3u"s},
      {31, "Return", "\x1b[13u\x1b[13;1:3u"s},
      {31, "Tab", "\x1b[9u\x1b[9;1:3u"s},
      {31, "shift+Tab", "\x1b[57441u\x1b[9;2u\x1b[57441;2:3u\x1b[9;1:3u"s},
      // Backspace names 8 as its base-layout key
      {31, "BackSpace", "\x1b[127::8u\x1b[127::8;1:3u"s},
      {31, "Delete", "\x1b[3~\x1b[3;1:3~"s},
      {31, "shift+Delete", "\x1b[57441u\x1b[3;2~\x1b[57441;2:3u\x1b[3;1:3~"s},
      // Backspace names 8 as its base-layout key
      {31, "ctrl+BackSpace", "\x1b[57442u\x1b[127::8;5u\x1b[57442;5:3u\x1b[127::8;1:3u"s},
      {31, "space", "\x1b[32;;32u\x1b[32;1:3u"s},
      {31, "ctrl+space", "\x1b[57442u\x1b[32;5u\x1b[57442;5:3u\x1b[32;1:3u"s},
      {31, "Up", "\x1b[A\x1b[1;1:3A"s},
      {31, "ctrl+Up", "\x1b[57442u\x1b[1;5A\x1b[57442;5:3u\x1b[1;1:3A"s},
      {31, "F1", "\x1b[P\x1b[1;1:3P"s},
      {31, "F5", "\x1b[15~\x1b[15;1:3~"s},
      {31, "shift+F5", "\x1b[57441u\x1b[15;2~\x1b[57441;2:3u\x1b[15;1:3~"s},
      {31, "Home", "\x1b[H\x1b[1;1:3H"s},
      {31, "End", "\x1b[F\x1b[1;1:3F"s},
      {31, "Page_Up", "\x1b[5~\x1b[5;1:3~"s},
      {31, "Insert", "\x1b[2~\x1b[2;1:3~"s},
      {31, "KP_Enter", "\x1b[57414u\x1b[57414;1:3u"s},
      {31, "KP_Begin", "\x1b[E\x1b[1;1:3E"s},
      {31, "KP_Up", "\x1b[57419u\x1b[57419;1:3u"s},
      {31, "ctrl+a", "\x1b[57442u\x1b[97;5u\x1b[57442;5:3u\x1b[97;1:3u"s},
      {31, "KP_5", "\x1b[57360u\x1b[57404;129;53u\x1b[57360;129:3u\x1b[57404;129:3u"s},
      {31, "ctrl+space", "\x1b[57442;129u\x1b[32;133u\x1b[57442;133:3u\x1b[32;129:3u"s},
      {31, "a", "\x1b[97;129;97u\x1b[97;129:3u"s},
      // the key number follows the LED: xdotool unlocked Num Lock before the release
      {31, "KP_1", "\x1b[57360;129u\x1b[57400;129;49u\x1b[57360;129:3u\x1b[57424;1:3u"s},
      {31, "shift+Delete", "\x1b[57441u\x1b[3;2~\x1b[57441;2:3u\x1b[3;1:3~"s},
  };
  return cases;
}

TEST_F(KittyKeyboardDesktopTest, KeysReachTheProgramAsTheFlagsItAskedForSay) {
  open_focused_window();
  const std::string path = start_raw_reader();
  std::string want;
  int flags = 0;
  std::size_t mismatches = 0;
  for (const KeyCase& c : key_cases()) {
    if (c.flags != flags) {
      if (flags != 0) program_writes("\x1b[<u");
      flags = c.flags;
      program_writes(fmt::format("\x1b[>{}u", flags));
      ASSERT_EQ(pane_->keyboard_encoding_flags(), flags) << "the program's flags were not taken";
    }
    const std::size_t before = want.size();
    xdotool({"key", "--delay", "30", c.keys});
    want += c.bytes;
    std::string got;
    // Fewer bytes than wanted are a mismatch too: it shows within seconds.
    const bool arrived = turn_until([&] { return (got = read_file(path)).size() >= want.size(); }, 5s);
    if (!arrived || got != want) {
      ++mismatches;
      ADD_FAILURE() << "flags " << c.flags << ", " << c.keys << ": wanted "
                    << escaped(c.bytes) << ", got " << escaped(got.substr(std::min(before, got.size())));
      // Go on from what arrived, once nothing more does.
      turn_until([] { return false; }, 500ms);
      want = read_file(path);
      if (mismatches > 20) break;
    }
  }
}

}  // namespace
}  // namespace gui::term_window::testing
