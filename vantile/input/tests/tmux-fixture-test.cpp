// Decodes the bytes tmux sends to a pane for every key name it encodes (with
// the C-, M- and S- combinations), for pastes and for mouse reports, as
// recorded by scripts/record-tmux-input-fixture.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantile/input/input-parser.h"
#include "vantile/input/tests/input-test-support.h"

namespace vantile {

using input_types::KeyCode;
using input_types::Modifiers;
using input_types::term_keys::KeyEvent;
namespace {

using K = KeyCode::Kind;
using test_support::key;

struct Recording {
  std::string section;
  std::string name;
  std::string bytes;
};

// Turns each pair of digits into one byte, so "1b5b41" gives ESC [ A. The loop condition adds to i
// instead of subtracting from the size, so an empty string gives an empty result without wrapping.
std::string from_hex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// A file that cannot be opened gives an empty list and no failure here. The loops over recordings
// would then check nothing, which is why RecordingCoversEverySection asserts a minimum count.
std::vector<Recording> load_recordings() {
  std::ifstream in(std::string(TONDREL_TEST_DATA_DIR) + "/tmux-input.txt");
  std::vector<Recording> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Recording r;
    std::string hex;
    // Each line holds a section, a name and the hex bytes, split by tabs. A field that is absent
    // leaves its string empty.
    std::getline(fields, r.section, '\t');
    std::getline(fields, r.name, '\t');
    std::getline(fields, hex, '\t');
    r.bytes = from_hex(hex);
    out.push_back(std::move(r));
  }
  return out;
}

// What a control byte stands for in the legacy encoding.
KeyEvent legacy_control_byte(unsigned char b) {
  // These bytes must be picked out before the range test below: 0x08, 0x09, 0x0a and 0x0d lie
  // inside it and would otherwise come out as Ctrl with h, i, j and m.
  switch (b) {
    case 0x08:
    case 0x7f:
      return {KeyCode::Char(KeyCode::kBackspace), Modifiers::NONE};
    case 0x09:
      return {KeyCode::Char(KeyCode::kTab), Modifiers::NONE};
    case 0x0a:
    case 0x0d:
      return {KeyCode::Char(KeyCode::kEnter), Modifiers::NONE};
    case 0x1b:
      return {KeyCode::Char(KeyCode::kEscape), Modifiers::NONE};
    default:
      break;
  }
  // 0x01 gives a with CTRL and 0x1a gives z with CTRL.
  if (b >= 0x01 && b <= 0x1a) return {KeyCode::Char(U'a' + (b - 1)), Modifiers::CTRL};
  return {KeyCode::Char(b), Modifiers::NONE};  // NUL and 0x1c to 0x1f
}

// The byte Ctrl turns a character into in tmux key names.
std::optional<unsigned char> control_byte(char c) {
  // Keeping the low five bits maps both cases to one byte: a is 0x61 and A is 0x41, and both give
  // 0x01.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return static_cast<unsigned char>(c & 0x1f);
  switch (c) {
    case '@':
    case '2':
    case ' ':
      return 0x00;
    case '[':
      return 0x1b;
    case '\\':
      return 0x1c;
    case ']':
      return 0x1d;
    case '^':
    case '6':
      return 0x1e;
    case '_':
    case '-':
    case '/':
      return 0x1f;
    case '?':
      return 0x7f;
    default:
      return std::nullopt;
  }
}

// Looks a name up without its modifier prefixes. In application mode the arrow table is searched
// first, so "Up" gives ApplicationUpArrow, while a name it lacks, such as "Home", falls through to
// the common table. Names in neither table are tried as function keys, then as keypad characters.
std::optional<KeyCode> named_key(const std::string& name, bool application_cursor) {
  static const std::pair<const char*, KeyCode> kNames[] = {
      {"Enter", KeyCode::Char(KeyCode::kEnter)},
      {"Escape", KeyCode::Char(KeyCode::kEscape)},
      {"Tab", KeyCode::Char(KeyCode::kTab)},
      {"BSpace", KeyCode::Char(KeyCode::kBackspace)},
      {"Up", K::UpArrow},
      {"Down", K::DownArrow},
      {"Left", K::LeftArrow},
      {"Right", K::RightArrow},
      {"Home", K::Home},
      {"End", K::End},
      {"IC", K::Insert},
      {"DC", KeyCode::Char(KeyCode::kDelete)},
      {"PPage", K::PageUp},
      {"NPage", K::PageDown},
      {"KPEnter", KeyCode::Char(KeyCode::kEnter)},
  };
  static const std::pair<const char*, K> kApplication[] = {
      {"Up", K::ApplicationUpArrow},
      {"Down", K::ApplicationDownArrow},
      {"Left", K::ApplicationLeftArrow},
      {"Right", K::ApplicationRightArrow},
  };
  if (application_cursor) {
    for (const auto& [n, k] : kApplication) {
      if (name == n) return k;
    }
  }
  for (const auto& [n, k] : kNames) {
    if (name == n) return k;
  }
  // The digit test makes sure std::stoi has a number to read. "F12" gives Function(12).
  if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    return KeyCode::Function(static_cast<std::uint8_t>(std::stoi(name.substr(1))));
  }
  // "KP5" gives the plain character 5. "KPEnter" has been answered from the table by now.
  if (name.size() == 3 && name.starts_with("KP"))
    return KeyCode::Char(static_cast<unsigned char>(name[2]));
  return std::nullopt;
}

// The key event a tmux key name stands for, as far as the bytes tmux sends
// for it can tell.
KeyEvent expected_key(std::string name, bool application_cursor) {
  bool shift = false, alt = false, ctrl = false;
  // Peels off one prefix per round, in whatever order they come: "C-M-Left" sets ctrl and alt and
  // leaves "Left". The size test protects a key that is itself a dash, so "C--" ends as "-".
  while (name.size() > 2 && name[1] == '-') {
    if (name[0] == 'S')
      shift = true;
    else if (name[0] == 'M')
      alt = true;
    else if (name[0] == 'C')
      ctrl = true;
    else
      break;
    name = name.substr(2);
  }
  KeyEvent event{KeyCode::Char(KeyCode::kEscape), Modifiers::NONE};
  if (name == "Space") name = " ";
  // Shift is folded into the flag here so that BTab and S-Tab take the same path through
  // named_key.
  if (name == "BTab") {
    name = "Tab";
    shift = true;
  }
  if (name.size() == 1) {
    if (ctrl) {
      // The character goes through the byte it would be sent as, so what that byte cannot tell is
      // lost here too. "C-a" becomes 0x01 and returns as a with CTRL, but "C-i" becomes 0x09 and
      // returns as a plain Tab. A shift flag is dropped for one-character names.
      event = legacy_control_byte(*control_byte(name[0]));
    } else {
      event = {KeyCode::Char(static_cast<unsigned char>(name[0])), Modifiers::NONE};
    }
  } else {
    // Cursor, editing and function keys carry their modifiers; only the
    // unmodified cursor keys of application mode are the application keys.
    const bool modified = shift || alt || ctrl;
    event = {*named_key(name, application_cursor && !modified), Modifiers::NONE};
    if (shift) event.modifiers |= Modifiers::SHIFT;
    if (ctrl) event.modifiers |= Modifiers::CTRL;
  }
  // Added after both branches, so it also joins what legacy_control_byte returned: "M-C-a" ends
  // with CTRL and ALT.
  if (alt) event.modifiers |= Modifiers::ALT;
  return event;
}

// The name has the form button;x;y and a final letter, such as "0;10;5M" for the left button at
// 10, 5. With a final letter other than M the button set stays empty, while position and modifiers
// are still filled in.
InputEvent expected_mouse(const std::string& name) {
  unsigned b = 0, x = 0, y = 0;
  char final_byte = 0;
  std::sscanf(name.c_str(), "%u;%u;%u%c", &b, &x, &y, &final_byte);
  MouseButtonSet buttons;
  if (final_byte == 'M') {
    // The mask keeps the two low button bits, the motion bit 32 and the wheel bit 64, and drops
    // the modifier bits 4, 8 and 16. For example 36 is 32 + 4, which masks to 32: left button,
    // with SHIFT added further down. A low value of 3 matches no case and leaves no button.
    switch (b & 0x63) {
      case 0:
      case 32:
        buttons = MouseButtonSet::BUTTON_LEFT;
        break;
      case 1:
      case 33:
        buttons = MouseButtonSet::BUTTON_MIDDLE;
        break;
      case 2:
      case 34:
        buttons = MouseButtonSet::BUTTON_RIGHT;
        break;
      case 64:
        buttons = MouseButtonSet::WHEEL_VERTICAL | MouseButtonSet::WHEEL_UP_OR_LEFT;
        break;
      // Wheel down has no flag of its own; it is the vertical wheel without WHEEL_UP_OR_LEFT.
      case 65:
        buttons = MouseButtonSet::WHEEL_VERTICAL;
        break;
      default:
        break;
    }
  }
  Modifiers mods;
  if (b & 4) mods |= Modifiers::SHIFT;
  if (b & 8) mods |= Modifiers::ALT;
  if (b & 16) mods |= Modifiers::CTRL;
  return InputEvent::mouse(
      MouseInput{static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), buttons, mods});
}

std::vector<InputEvent> expected_events(const Recording& r) {
  if (r.section == "keys") return {InputEvent::key(expected_key(r.name, false))};
  if (r.section == "decckm") return {InputEvent::key(expected_key(r.name, true))};
  if (r.section == "paste") {
    // A paste is named by the hex of its text, since a raw tab or line break would split the
    // recording line.
    std::string text = from_hex(r.name);
    // tmux pastes line breaks as CR.
    for (char& c : text) {
      if (c == '\n') c = '\r';
    }
    return {InputEvent::paste(text)};
  }
  if (r.section == "mouse") return {expected_mouse(r.name)};
  // Fails the running test but lets it go on, so the other recordings are still checked.
  ADD_FAILURE() << "unknown section " << r.section;
  return {};
}

TEST(TmuxFixtureTest, RecordingCoversEverySection) {
  const auto recordings = load_recordings();
  ASSERT_GT(recordings.size(), 500u);
  std::set<std::string> sections;
  for (const auto& r : recordings) sections.insert(r.section);
  // Comparing whole sets catches an unexpected section as well as an absent one.
  EXPECT_EQ(sections, (std::set<std::string>{"keys", "decckm", "paste", "mouse"}));
}

TEST(TmuxFixtureTest, DecodesEveryRecordingWhole) {
  for (const Recording& r : load_recordings()) {
    // A new parser for each recording keeps leftover state from reaching the next one.
    InputParser parser;
    EXPECT_EQ(test_support::debug(parser.parse_as_vec(r.bytes, false)),
              test_support::debug(expected_events(r)))
        << r.section << " " << r.name << " [" << test_support::hex(r.bytes) << "]";
  }
}

TEST(TmuxFixtureTest, DecodesEveryRecordingSplitAtEveryByte) {
  for (const Recording& r : load_recordings()) {
    const std::string expected = test_support::debug(expected_events(r));
    // Three bytes such as ESC [ A give three runs: split at 1, split at 2 and byte by byte. In the
    // first of them the parser gets a lone ESC with more announced and must hold it back instead
    // of reporting Escape.
    test_support::parse_split_everywhere(r.bytes, [&](const std::vector<InputEvent>& events,
                                                      const std::string& how) {
      EXPECT_EQ(test_support::debug(events), expected) << r.section << " " << r.name << " " << how;
    });
  }
}

TEST(TmuxFixtureTest, DecodesAllRecordingsAsOneStream) {
  std::string stream;
  std::vector<InputEvent> expected;
  for (const Recording& r : load_recordings()) {
    // A bare ESC followed by more input would become an Alt prefix.
    if (r.bytes == "\x1b") continue;
    stream += r.bytes;
    // The loop keeps the returned vector alive until it ends, so its elements can be moved out.
    for (auto& e : expected_events(r)) expected.push_back(std::move(e));
  }
  InputParser parser;
  std::vector<InputEvent> events;
  // Reads of 64 bytes, with more input announced when a read is full.
  for (std::size_t i = 0; i < stream.size(); i += 64) {
    const std::string chunk = stream.substr(i, 64);
    auto got = parser.parse_as_vec(chunk, chunk.size() == 64);
    events.insert(events.end(), got.begin(), got.end());
  }
  EXPECT_EQ(test_support::debug(events), test_support::debug(expected));
}

}  // namespace
}  // namespace vantile
