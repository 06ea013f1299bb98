/*
 * Checks the exact bytes that encode_kitty writes for a key event under a given set of keyboard
 * protocol flags, and tests related helpers on their own. Ev assembles an event by chained calls,
 * encode_cases() pairs such events with flags and expected bytes, and the parameterized
 * EncodeKitty suite runs each row as a separate test. The later tests loop over small tables of
 * inputs and results. Chain order matters in Ev, because raw() copies what the cooked event holds
 * at that moment.
 */
#include "input-types/kitty-encoding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input-types/tests/printers.h"

namespace input_types {
namespace {

using Flags = KeyboardProtocolFlags;
using K = KeyCode::Kind;
using P = PhysKeyCode;

// Names for single flags. A case that needs several joins them with |, as kAllKeys | kText does to
// ask for escape codes together with the associated text.
const Flags kDisambiguate = Flags::DISAMBIGUATE_ESCAPE_CODES;
const Flags kEventTypes = Flags::REPORT_EVENT_TYPES;
const Flags kAlternates = Flags::REPORT_ALTERNATE_KEYS;
const Flags kAllKeys = Flags::REPORT_ALL_KEYS_AS_ESCAPE_CODES;
const Flags kText = Flags::REPORT_ASSOCIATED_TEXT;

const Modifiers kShift = Modifiers::SHIFT;
const Modifiers kAlt = Modifiers::ALT;
const Modifiers kCtrl = Modifiers::CTRL;
const Modifiers kSuper = Modifiers::SUPER;
// Num Lock has two effects in the keypad cases. It adds 128 to the modifier number, and it picks
// between the digit and the navigation meaning of a key: Numpad(1) gives 57400;129 with it and
// 57424 without it.
const KeyboardLedState kNumLock = KeyboardLedState::NUM_LOCK;
const KeyboardLedState kCapsLock = KeyboardLedState::CAPS_LOCK;

// A small builder so that each case reads as one line.
struct Ev {
  KeyEvent event;

  // Sets just the key. The rest stays at the KeyEvent defaults, and the cases rely on those
  // meaning a press with no modifiers, LEDs or raw event. NamedKeyWithoutRaw, for one, expects no
  // bytes for MediaPlayPause when no raw event was added.
  explicit Ev(KeyCode key) { event.key = std::move(key); }
  // Replaces the modifiers instead of adding to them, so a combination goes in one call, as in
  // mods(kAlt | kCtrl). Call it before raw() if the raw event should carry the same value.
  Ev& mods(Modifiers m) {
    event.modifiers = m;
    return *this;
  }
  // Called after raw(), this changes the cooked event alone. KeypadCharByPhysicalKey does so and
  // still expects 57400;129, so the Num Lock part of the number has to come from the cooked event.
  Ev& leds(KeyboardLedState l) {
    event.leds = l;
    return *this;
  }
  // Turns the press into a release. KeypadBeginRelease calls it before raw_phys() so that both
  // events agree on the direction.
  Ev& up() {
    event.key_is_down = false;
    return *this;
  }
  // A raw event with the given key, the cooked event's modifiers (unless
  // given) and physical key.
  Ev& raw(KeyCode key, std::optional<PhysKeyCode> phys = std::nullopt,
          std::optional<Modifiers> raw_mods = std::nullopt) {
    RawKeyEvent r;
    r.key = std::move(key);
    // An explicit raw_mods makes the two events disagree on purpose. FastPathReadsEventModifiers
    // gives Shift to the raw event alone and expects a plain A, which shows that the text path
    // looks at the cooked modifiers.
    r.modifiers = raw_mods.value_or(event.modifiers);
    r.leds = event.leds;
    r.phys_code = phys;
    r.key_is_down = event.key_is_down;
    // The raw event is a snapshot, so later calls on the builder do not reach it.
    event.raw = r;
    return *this;
  }
  // Repeats the cooked key in the raw event and adds its physical position. That is how Enter with
  // P::KeypadEnter becomes 57414u under kDisambiguate, while Enter without a physical key stays a
  // carriage return.
  Ev& raw_phys(PhysKeyCode phys) { return raw(event.key, phys); }
};

// Control characters are built here too: 8, 9, 13, 27 and 127 are Backspace, Tab, Enter, Escape
// and Delete as character keys, not as named kinds.
Ev ch(char32_t c) { return Ev(KeyCode::Char(c)); }
// For named kinds. Arrows, Home and End finish in a letter and take a leading 1 just when a
// modifier or event field has to follow: UpArrow is CSI A, with Ctrl it is CSI 1;5A, and its
// release is CSI 1;1:3A.
Ev key(K kind) { return Ev(KeyCode(kind)); }

struct EncodeCase {
  // Becomes the last part of the test name, so it must be unique in the table and use characters
  // GoogleTest accepts there: letters, digits and underscores.
  std::string name;
  Ev event;
  // The same event appears under several flag sets because the flags choose the form. Plain Enter
  // is a carriage return under kDisambiguate and CSI 13u under kAllKeys, yet Shift+Enter is
  // already CSI 13;2u under kDisambiguate.
  Flags flags;
  // In the CSI u form the fields are key:shifted:base, then modifiers:event, then the text. An
  // unused field in the middle stays as an empty place: 252::91;3u has a base-layout key but no
  // shifted one, and 97;;97u has text but no modifiers. A std::string is used because CtrlTwoIsNul
  // expects a single NUL byte, which a C string could not show.
  std::string expected;
};

// Puts ESC and [ in front, so csi("97;5u") is seven bytes long.
std::string csi(std::string_view rest) { return "\x1b[" + std::string(rest); }

// The expected bytes of plain and modified keys are what kitty 0.26 itself
// writes for them (a raw reader behind its keyboard flags 1, 11, 24 and 27),
// except F3, whose "CSI R" form is that of a cursor position report.
std::vector<EncodeCase> encode_cases() {
  // The modifier number is one plus a sum of weights: Shift 1, Alt 2, Ctrl 4, Super 8, Caps Lock
  // 64, Num Lock 128. Ctrl with Caps Lock therefore gives 1 + 4 + 64 = 69. A release appends :3,
  // and the 1 for no modifiers must then be written out, as in 97;1:3u. An empty expected string
  // means that the event writes nothing, such as a release that was not asked for.
  return {
      // Text fast path.
      {"PlainLetter", ch('a'), kDisambiguate, "a"},
      {"PlainLetterNoFlags", ch('a'), Flags::NONE, "a"},
      {"PlainNonAscii", ch(U'é'), kDisambiguate, "\xc3\xa9"},
      {"BackspaceIsDel", ch(8), kDisambiguate, "\x7f"},
      // Delete is a key, not text: its CSI 3 ~ form in every mode.
      {"DeleteIsItsOwnKey", ch(127), kDisambiguate, csi("3~")},
      {"DeleteWithEventTypesOnly", ch(127), kEventTypes, csi("3~")},
      {"DeleteAllKeys", ch(127), kAllKeys | kText, csi("3~")},
      {"DeleteRelease", ch(127).up(), kEventTypes, csi("3;1:3~")},
      {"EscapeLegacy", ch(27), Flags::NONE, "\x1b"},
      {"EscapeDisambiguated", ch(27), kDisambiguate, csi("27u")},
      {"CtrlEscape", ch(27).mods(kCtrl), kDisambiguate, csi("27;5u")},
      {"ShiftEscape", ch(27).mods(kShift), kDisambiguate, csi("27;2u")},
      {"EscapeRelease", ch(27).up(), kDisambiguate | kEventTypes, csi("27;1:3u")},
      {"EnterPlain", ch(13), kDisambiguate, "\r"},
      {"TabPlain", ch(9), kDisambiguate, "\t"},
      {"SpacePlain", ch(' '), Flags::NONE, " "},

      // Releases.
      {"ReleaseWithoutEventTypes", ch('a').up(), Flags::NONE, ""},
      {"ReleaseReported", ch('a').up(), kEventTypes, csi("97;1:3u")},
      {"ReleaseOfPageDown", key(K::PageDown).up(), kEventTypes, csi("6;1:3~")},
      {"ReleaseCarriesNoText", ch('a').up(), kEventTypes | kText, csi("97;1:3u")},

      // Legacy character forms.
      {"CtrlLetterLegacy", ch('a').mods(kCtrl), Flags::NONE, "\x01"},
      {"CtrlUpperLetterLegacy", ch('A').mods(kCtrl), Flags::NONE, "\x01"},
      {"AltLetterLegacy", ch('a').mods(kAlt), Flags::NONE, "\x1b" "a"},
      {"AltCtrlLetterOneEscape", ch('a').mods(kAlt | kCtrl), Flags::NONE, "\x1b\x01"},
      {"CtrlBracketIsEscape", ch('[').mods(kCtrl), Flags::NONE, "\x1b"},
      {"CtrlTwoIsNul", ch('2').mods(kCtrl), Flags::NONE, std::string(1, '\0')},
      {"CtrlQuestionIsDel", ch('?').mods(kCtrl), Flags::NONE, "\x7f"},
      {"CtrlMinusUnchanged", ch('-').mods(kCtrl), Flags::NONE, "-"},
      {"ShiftedPunctuationLegacy", ch('!').mods(kShift), Flags::NONE, "!"},

      // CSI u character forms.
      {"CtrlLetterDisambiguated", ch('a').mods(kCtrl), kDisambiguate, csi("97;5u")},
      {"AltLetterDisambiguated", ch('a').mods(kAlt), kDisambiguate, csi("97;3u")},
      {"SuperLetterLegacyFlags", ch('a').mods(kSuper), Flags::NONE, csi("97;9u")},
      {"CtrlSpaceIsNotPrintable", ch(' ').mods(kCtrl), Flags::NONE, csi("32;5u")},
      {"CtrlBackspace", ch(8).mods(kCtrl), kDisambiguate, csi("127;5u")},
      {"ShiftEnter", ch(13).mods(kShift), kDisambiguate, csi("13;2u")},
      {"ShiftDelete", ch(127).mods(kShift), kDisambiguate, csi("3;2~")},
      {"CapsLockCounts", ch('a').mods(kCtrl).leds(kCapsLock), kDisambiguate, csi("97;69u")},
      {"AssociatedTextOfNonAscii", ch(U'é').mods(kShift), kText, csi("233;2;233u")},
      {"AltTypesNoText", ch(U'é').mods(kAlt), kText, csi("233;3u")},
      {"CtrlTypesNoText", ch('a').mods(kCtrl), kAllKeys | kText, csi("97;5u")},
      {"ShiftedLetterWithText", ch('A').mods(kShift), kAllKeys | kText, csi("97;2;65u")},
      {"CtrlNonAsciiLowerCased", ch(U'É').mods(kCtrl), kDisambiguate, csi("233;5u")},
      {"AllKeysPlainLetter", ch('a'), kAllKeys, csi("97u")},
      {"AllKeysEnter", ch(13), kAllKeys, csi("13u")},
      {"AllKeysTab", ch(9), kAllKeys, csi("9u")},
      {"ShiftTab", ch(9).mods(kShift), kDisambiguate, csi("9;2u")},
      {"AllKeysBackspace", ch(8), kAllKeys, csi("127u")},
      {"AllKeysLetterWithText", ch('a'), kAllKeys | kText, csi("97;;97u")},
      // Controls are keys, not text: no associated text for them.
      {"EscapeHasNoText", ch(27), kAllKeys | kText, csi("27u")},
      {"TabHasNoText", ch(9), kAllKeys | kText, csi("9u")},
      {"EnterHasNoText", ch(13), kAllKeys | kText, csi("13u")},
      {"BackspaceHasNoText", ch(8), kAllKeys | kText, csi("127u")},
      {"SpaceIsText", ch(' '), kAllKeys | kText, csi("32;;32u")},
      {"C1ControlHasNoText", ch(U'\u0085'), kAllKeys | kText, csi("133u")},
      {"KeypadEnterHasNoText", ch(13).raw_phys(P::KeypadEnter), kAllKeys | kText, csi("57414u")},

      // Alternate keys.
      {"ShiftedLetterAlternate", ch('A').mods(kShift).raw(KeyCode::Char('A'), std::nullopt, kShift),
       kAlternates, csi("97:65;2u")},
      {"ShiftedLetterSameBaseKey",
       ch('A').mods(kShift).raw(KeyCode::Char('A'), P::A, kShift), kAlternates, csi("97:65;2u")},
      {"ShiftedPunctuationAlternate", ch('!').mods(kShift), kAlternates, csi("49:33;2u")},
      {"BaseLayoutKey", ch(U'ü').mods(kAlt).raw_phys(P::LeftBracket), kAlternates,
       csi("252::91;3u")},
      {"ShiftedAndBaseLayoutKey", ch(U'Ü').mods(kShift).raw_phys(P::LeftBracket), kAlternates,
       csi("252:220:91;2u")},
      {"FastPathReadsEventModifiers", ch('A').raw(KeyCode::Char('A'), std::nullopt, kShift),
       kAlternates, "A"},

      // Cursor and editing keys.
      {"UpArrow", key(K::UpArrow), kDisambiguate, csi("A")},
      {"UpArrowRelease", key(K::UpArrow).up(), kEventTypes, csi("1;1:3A")},
      {"CtrlUpArrow", key(K::UpArrow).mods(kCtrl), kDisambiguate, csi("1;5A")},
      {"DownArrow", key(K::DownArrow), kDisambiguate, csi("B")},
      {"RightArrow", key(K::RightArrow), kDisambiguate, csi("C")},
      {"LeftArrow", key(K::LeftArrow), kDisambiguate, csi("D")},
      {"End", key(K::End), kDisambiguate, csi("F")},
      {"Home", key(K::Home), kDisambiguate, csi("H")},
      {"PageUp", key(K::PageUp), kDisambiguate, csi("5~")},
      {"AltInsert", key(K::Insert).mods(kAlt), kDisambiguate, csi("2;3~")},
      {"NumLockCountsForArrows", key(K::UpArrow).leds(kNumLock), kDisambiguate, csi("1;129A")},

      // Function keys.
      {"F1", Ev(KeyCode::Function(1)), kDisambiguate, csi("P")},
      {"F2", Ev(KeyCode::Function(2)), kDisambiguate, csi("Q")},
      {"F3", Ev(KeyCode::Function(3)), kDisambiguate, csi("13~")},
      {"F4", Ev(KeyCode::Function(4)), kDisambiguate, csi("S")},
      {"CtrlF1", Ev(KeyCode::Function(1)).mods(kCtrl), kDisambiguate, csi("1;5P")},
      {"F1Release", Ev(KeyCode::Function(1)).up(), kEventTypes, csi("1;1:3P")},
      {"F5", Ev(KeyCode::Function(5)), kDisambiguate, csi("15~")},
      {"F6", Ev(KeyCode::Function(6)), kDisambiguate, csi("17~")},
      {"F11", Ev(KeyCode::Function(11)), kDisambiguate, csi("23~")},
      {"ShiftF12", Ev(KeyCode::Function(12)).mods(kShift), kDisambiguate, csi("24;2~")},
      {"F13", Ev(KeyCode::Function(13)), kDisambiguate, csi("57376u")},
      {"F24", Ev(KeyCode::Function(24)), kDisambiguate, csi("57387u")},
      {"F0HasNoEncoding", Ev(KeyCode::Function(0)).raw(KeyCode::Function(0), P::Escape), kAllKeys,
       ""},
      {"F25WithoutAllKeys", Ev(KeyCode::Function(25)).raw(KeyCode::Function(25)), kDisambiguate,
       ""},
      {"F25WithAllKeys", Ev(KeyCode::Function(25)).raw(KeyCode::Function(25)), kAllKeys,
       csi("57388u")},

      // Keypad.
      {"KeypadOneNumLock", Ev(KeyCode::Numpad(1)).leds(kNumLock), kAllKeys, csi("57400;129u")},
      {"KeypadOneNoNumLock", Ev(KeyCode::Numpad(1)), kAllKeys, csi("57424u")},
      {"KeypadOneWithText", Ev(KeyCode::Numpad(1)).leds(kNumLock), kAllKeys | kText,
       csi("57400;129;49u")},
      {"KeypadCharByPhysicalKey", ch('1').raw_phys(P::Keypad1).leds(kNumLock), kAllKeys,
       csi("57400;129u")},
      {"KeypadCharPlainText", ch('1').raw_phys(P::Keypad1).leds(kNumLock), kDisambiguate, "1"},
      {"KeypadEnterPlain", ch(13).raw_phys(P::KeypadEnter), kDisambiguate, csi("57414u")},
      {"KeypadEnterNumLock", ch(13).raw_phys(P::KeypadEnter).leds(kNumLock), kDisambiguate,
       csi("57414;129u")},
      {"KeypadEnterLegacy", ch(13).raw_phys(P::KeypadEnter), Flags::NONE, "\r"},
      {"KeypadEnterShift", ch(13).mods(kShift).raw_phys(P::KeypadEnter), kDisambiguate,
       csi("57414;2u")},
      {"KeypadBeginE", key(K::KeyPadBegin).raw_phys(P::Keypad5), kDisambiguate, csi("E")},
      {"KeypadBeginCtrl", key(K::KeyPadBegin).mods(kCtrl).raw_phys(P::Keypad5), kDisambiguate,
       csi("1;5E")},
      {"KeypadBeginSuperIgnored", key(K::KeyPadBegin).mods(kSuper).raw_phys(P::Keypad5),
       kDisambiguate, csi("E")},
      {"KeypadBeginRelease", key(K::KeyPadBegin).up().raw_phys(P::Keypad5), kEventTypes,
       csi("1;1:3E")},
      {"KeypadFiveNumLock", Ev(KeyCode::Numpad(5)).leds(kNumLock), kAllKeys, csi("57404;129u")},
      {"KeypadClearIsNoKeypadKey", key(K::Clear), kAllKeys, ""},

      // Keys reported only when every key is.
      {"LeftShiftAllKeys", key(K::LeftShift).raw(KeyCode(K::LeftShift), P::LeftShift, kShift),
       kAllKeys, csi("57441;2u")},
      {"LeftShiftDisambiguate", key(K::LeftShift).raw(KeyCode(K::LeftShift), P::LeftShift, kShift),
       kDisambiguate, ""},
      {"GenericShiftByPhysicalKey", key(K::Shift).raw(KeyCode(K::Shift), P::RightShift),
       kAllKeys, csi("57447u")},
      {"CapsLockKey", key(K::CapsLock).raw(KeyCode(K::CapsLock), P::CapsLock), kAllKeys,
       csi("57358u")},
      {"MediaPlayPause", key(K::MediaPlayPause).raw(KeyCode(K::MediaPlayPause)), kAllKeys,
       csi("57430u")},
      {"VolumeDown", key(K::VolumeDown).raw(KeyCode(K::VolumeDown)), kAllKeys, csi("57438u")},
      {"NamedKeyWithoutRaw", key(K::MediaPlayPause), kAllKeys, ""},
      {"ComposedWithoutNumber", Ev(KeyCode::Composed("ab")), kAllKeys | kText, ""},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// EncodeCase. Without it a failure would dump the raw bytes of the struct instead of the case
// name.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// Needs no members of its own; it ties the EncodeCase parameter type to the suite.
class EncodeKitty : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeKitty, GivesExactBytes) {
  const EncodeCase& c = GetParam();
  // The first event is the Ev builder and the second is the KeyEvent inside it. Comparing two
  // std::string values also compares embedded NUL bytes.
  EXPECT_EQ(c.event.event.encode_kitty(c.flags), c.expected);
}

// ValuesIn copies the rows, so the temporary vector from encode_cases() may go away afterwards.
INSTANTIATE_TEST_SUITE_P(InputKitty, EncodeKitty, testing::ValuesIn(encode_cases()),
                         [](const testing::TestParamInfo<EncodeCase>& info) {
                           // Gives names such as InputKitty/EncodeKitty.GivesExactBytes/CtrlF1 in
                           // place of row indexes, so adding a row does not rename the others.
                           return info.param.name;
                         });

// The raw key is looked up first and the physical key is the fallback. Function(36) has no number,
// but with P::F13 it gives 57376. Shift as a generic key does not tell its side, so P::LeftShift
// supplies 57441, and Alt without a physical key has no number at all.
TEST(InputKittyFunctionalNumber, ByRawKeyThenByPhysicalKey) {
  struct Case {
    KeyCode key;
    std::optional<PhysKeyCode> phys;
    // None means that neither the key nor its position has a functional number, as for x on P::A.
    std::optional<std::uint32_t> expected;
  };
  // Function keys run without gaps from 13 to 35, so the number is 57363 plus n: 57376 for 13 and
  // 57398 for 35. F12 has none, in line with its CSI 24 ~ form in the encoding table.
  const std::vector<Case> cases = {
      {KeyCode(K::RightWindows), std::nullopt, 57450},
      {KeyCode(K::Insert), std::nullopt, 57425},
      {KeyCode::Numpad(0), std::nullopt, 57399},
      {KeyCode::Numpad(9), std::nullopt, 57408},
      {KeyCode(K::Separator), std::nullopt, 57416},
      {KeyCode::Function(13), std::nullopt, 57376},
      {KeyCode::Function(35), std::nullopt, 57398},
      {KeyCode::Function(36), std::nullopt, std::nullopt},
      {KeyCode::Function(12), P::F12, std::nullopt},
      {KeyCode::Function(36), P::F13, 57376},
      {KeyCode(K::ApplicationDownArrow), std::nullopt, 57420},
      {KeyCode(K::KeyPadBegin), std::nullopt, 57427},
      {KeyCode(K::MediaPrevTrack), std::nullopt, 57436},
      {KeyCode(K::Shift), P::LeftShift, 57441},
      {KeyCode(K::Alt), std::nullopt, std::nullopt},
      {KeyCode::Char('x'), P::Backspace, 127},
      {KeyCode::Char('x'), P::F24, 57387},
      {KeyCode::Char('x'), P::F20, 57383},
      {KeyCode::Char('x'), P::KeypadEquals, 57415},
      {KeyCode::Char('x'), P::VolumeDown, 57438},
      {KeyCode::Char('x'), P::A, std::nullopt},
  };
  for (const Case& c : cases) {
    RawKeyEvent raw;
    raw.key = c.key;
    raw.phys_code = c.phys;
    // The loop goes on after a mismatch, so the key's debug text is needed to tell which row
    // failed.
    EXPECT_EQ(raw.kitty_functional_number(), c.expected) << c.key.debug_text();
  }
}

// Covers the step that turns a typed character back into the key of a US layout. In the encoding
// table Shift with ! is sent as 49:33;2u, where 49 is the unshifted 1.
TEST(InputKittyHelpers, UnshiftedUsChar) {
  // The two strings are read in step by index, so they must keep the same length and order: & at
  // index 5 pairs with 7.
  const std::string_view shifted = "!\"#$%&()*+:<>?@^_{|}~";
  const std::string_view unshifted = "1'3457908=;,./26-[\\]`";
  for (std::size_t i = 0; i < shifted.size(); ++i) {
    EXPECT_EQ(unshifted_us_char(static_cast<char32_t>(shifted[i])),
              static_cast<char32_t>(unshifted[i]))
        << shifted[i];
  }
  // Letters go to their lower case, outside ASCII as well, and a character with no unshifted form
  // comes back unchanged.
  EXPECT_EQ(unshifted_us_char('A'), U'a');
  EXPECT_EQ(unshifted_us_char(U'Ä'), U'ä');
  EXPECT_EQ(unshifted_us_char(U'Ω'), U'ω');
  EXPECT_EQ(unshifted_us_char(U'\u0130'), U'\u0130');  // lower case has two characters
  EXPECT_EQ(unshifted_us_char('1'), U'1');
}

// The base-layout key is reported just when it adds information. For ü on the left bracket key it
// is [, the 91 in 252::91;3u. For a on P::A it would repeat the key, so there is none.
TEST(InputKittyHelpers, BaseLayoutKeyOnlyWhenDifferent) {
  EXPECT_EQ(base_layout_key(U'ü', P::LeftBracket), U'[');
  EXPECT_EQ(base_layout_key(U'a', P::A), std::nullopt);
  EXPECT_EQ(base_layout_key(U'a', P::Keypad1), std::nullopt);  // not a character
}

// Characters in one row share a control code: Ctrl with 3, [ or { gives 27, which is ESC.
TEST(InputKittyHelpers, LegacyCtrlTable) {
  struct Case {
    std::string_view chars;
    char expected;
  };
  // The first row starts with a space, which counts as a key and gives NUL here. encode_kitty does
  // not use that form for Ctrl+Space, since CtrlSpaceIsNotPrintable expects CSI 32;5u even without
  // flags.
  const std::vector<Case> cases = {
      {" 2@`", 0}, {"3[{", 27}, {"4\\|", 28}, {"5]}", 29}, {"6^~", 30}, {"/7_", 31}, {"8?", 127},
  };
  for (const Case& c : cases) {
    for (char ch : c.chars) {
      // A new string for each character keeps the compared bytes those of a single call.
      std::string out;
      write_legacy_ctrl_char(out, static_cast<char32_t>(ch), Modifiers::CTRL);
      // The count constructor keeps a code of 0 as one real byte, where a C string would end at
      // it.
      EXPECT_EQ(out, std::string(1, c.expected)) << ch;
    }
  }
  std::string out;
  // Alt puts one ESC in front of the control code; z is the 26th letter, hence 0x1a.
  write_legacy_ctrl_char(out, U'z', Modifiers::CTRL | Modifiers::ALT);
  EXPECT_EQ(out, "\x1b\x1a");
  out.clear();
  // No control code exists for é, so its plain UTF-8 bytes are written.
  write_legacy_ctrl_char(out, U'é', Modifiers::CTRL);
  EXPECT_EQ(out, "\xc3\xa9");
}

// Named flags are joined with spaces around the bar.
TEST(InputKeyboardProtocolFlags, DebugText) {
  EXPECT_EQ(Flags::NONE.debug_text(), "NONE");
  EXPECT_EQ((kDisambiguate | kText).debug_text(),
            "DISAMBIGUATE_ESCAPE_CODES | REPORT_ASSOCIATED_TEXT");
  // 0x22 is 0x02 plus 0x20. The second bit has no name, so it is kept and shown in hex instead of
  // being lost.
  EXPECT_EQ(Flags::from_bits(0x22).debug_text(), "REPORT_EVENT_TYPES | 0x20");
  EXPECT_EQ(fmt::format("{}", kAllKeys), "REPORT_ALL_KEYS_AS_ESCAPE_CODES");
}

}  // namespace
}  // namespace input_types
