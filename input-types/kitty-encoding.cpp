/*
 * Turns a key event into the bytes an application reads under the kitty keyboard protocol, or into
 * an empty string when there is nothing to report. KeyEvent::encode_kitty tries the forms in a
 * fixed order: plain text, keypad numbers chosen by physical key, a switch on the kind of key, and
 * last the numbers of modifier, lock and media keys. The forms after plain text share one
 * ReportParts value, built once for the event. The first form that fits wins, so the order of the
 * steps is part of the result. Nothing is kept between calls.
 */
#include "input-types/kitty-encoding.h"

#include <array>

#include "input-types/unicode-lowercase.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace input_types {
namespace {

using Flags = KeyboardProtocolFlags;
using K = KeyCode::Kind;
using P = PhysKeyCode;

constexpr std::string_view kCsi = "\x1b[";
constexpr char kEsc = 0x1b;

// The protocol's number for the lower-volume key, next to raise (57439) and
// mute (57440).
constexpr std::uint32_t kVolumeDownNumber = 57438;

// One keypad key with its numbers for both NUM_LOCK states. Where the two are equal, as for
// KeypadEnter, the lock does not change the number.
struct KeypadNumbers {
  P::Value key;
  std::uint32_t num_lock_on;
  std::uint32_t num_lock_off;  // 0: the "E" form of the keypad centre key
};

constexpr std::array<KeypadNumbers, 18> kKeypad{{
    {P::Keypad0, 57399, 57425},        {P::Keypad1, 57400, 57424},
    {P::Keypad2, 57401, 57420},        {P::Keypad3, 57402, 57422},
    {P::Keypad4, 57403, 57417},        {P::Keypad5, 57404, 0},
    {P::Keypad6, 57405, 57418},        {P::Keypad7, 57406, 57423},
    {P::Keypad8, 57407, 57419},        {P::Keypad9, 57408, 57421},
    {P::KeypadDecimal, 57409, 57409},  {P::KeypadDelete, 57426, 57426},
    {P::KeypadDivide, 57410, 57410},   {P::KeypadEnter, 57414, 57414},
    {P::KeypadEquals, 57415, 57415},   {P::KeypadSubtract, 57412, 57412},
    {P::KeypadMultiply, 57411, 57411}, {P::KeypadAdd, 57413, 57413},
}};

// The pointer refers to the constant table and so stays valid; null means that the table has no
// such key.
const KeypadNumbers* keypad_numbers(P key) {
  for (const KeypadNumbers& entry : kKeypad) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// F1 to F24: the number after CSI, then the final character.
struct FunctionPrefix {
  // Matters for the "~" and "u" forms only, as letter_key() writes its own 1.
  std::uint32_t number;
  char final;
};

// F1, F2 and F4 end in a letter; F3 keeps "13~", since "CSI R" is what a
// cursor position report ends in.
FunctionPrefix function_prefix(std::uint8_t n) {
  // Indexed by n - 1, so F5 gives 15 and F12 gives 24. The entries for F1, F2 and F4 only hold
  // their places, as those keys return before the lookup.
  static constexpr std::array<std::uint32_t, 12> kLegacy{11, 12, 13, 14, 15, 17,
                                                         18, 19, 20, 21, 23, 24};
  if (n == 1) return {1, 'P'};
  if (n == 2) return {1, 'Q'};
  if (n == 4) return {1, 'S'};
  // n must be at least 1, or the index would wrap; encode_kitty returns early for F0.
  if (n <= 12) return {kLegacy[n - 1], '~'};
  // F13 gives 57376 and F24 gives 57387, in step with number_by_raw_key() and number_by_phys().
  return {57376u + (n - 13u), 'u'};
}

std::optional<std::uint32_t> number_by_raw_key(const KeyCode& key) {
  switch (key.kind()) {
    case K::LeftShift: return 57441;
    case K::LeftControl: return 57442;
    case K::LeftAlt: return 57443;
    case K::LeftWindows: return 57444;
    case K::RightShift: return 57447;
    case K::RightControl: return 57448;
    case K::RightAlt: return 57449;
    case K::RightWindows: return 57450;
    case K::Insert: return 57425;
    case K::Numpad: return 57399u + *key.as_numpad();
    case K::Decimal: return 57409;
    case K::Divide: return 57410;
    case K::Multiply: return 57411;
    case K::Subtract: return 57412;
    case K::Add: return 57413;
    case K::Separator: return 57416;
    case K::Function: {
      const std::uint8_t n = *key.as_function();
      // F13 gives 57363 + 13 = 57376 and F35 gives 57398. F1 to F12 have no number here;
      // encode_kitty writes them through function_prefix().
      if (n >= 13 && n <= 35) return 57363u + n;
      return std::nullopt;
    }
    case K::ApplicationLeftArrow: return 57417;
    case K::ApplicationRightArrow: return 57418;
    case K::ApplicationUpArrow: return 57419;
    case K::ApplicationDownArrow: return 57420;
    case K::KeyPadPageUp: return 57421;
    case K::KeyPadPageDown: return 57422;
    case K::KeyPadHome: return 57423;
    case K::KeyPadEnd: return 57424;
    case K::KeyPadBegin: return 57427;
    case K::MediaPlayPause: return 57430;
    case K::MediaStop: return 57432;
    case K::MediaNextTrack: return 57435;
    case K::MediaPrevTrack: return 57436;
    case K::VolumeUp: return 57439;
    case K::VolumeMute: return 57440;
    case K::VolumeDown: return kVolumeDownNumber;
    default: return std::nullopt;
  }
}

// Looks the number up by physical key, which also covers keys that number_by_raw_key() has no case
// for, such as CapsLock.
std::optional<std::uint32_t> number_by_phys(P phys) {
  static constexpr std::array<P::Value, 12> kHighFunctionKeys{
      P::F13, P::F14, P::F15, P::F16, P::F17, P::F18,
      P::F19, P::F20, P::F21, P::F22, P::F23, P::F24};
  for (std::size_t i = 0; i < kHighFunctionKeys.size(); ++i) {
    if (kHighFunctionKeys[i] == phys) return static_cast<std::uint32_t>(57376 + i);
  }
  // Needs Keypad0 to Keypad9 to be consecutive in PhysKeyCode: Keypad5 gives 57399 + 5 = 57404, as
  // in kKeypad.
  if (phys >= P::Keypad0 && phys <= P::Keypad9) return 57399u + (phys - P::Keypad0);
  switch (phys) {
    case P::CapsLock: return 57358;
    case P::NumLock: return 57360;
    case P::Backspace: return 127;
    case P::Escape: return 27;
    case P::Return: return 13;
    case P::Tab: return 9;
    case P::Insert: return 57425;
    case P::KeypadDecimal: return 57409;
    case P::KeypadDivide: return 57410;
    case P::KeypadMultiply: return 57411;
    case P::KeypadSubtract: return 57412;
    case P::KeypadAdd: return 57413;
    case P::KeypadEnter: return 57414;
    case P::KeypadEquals: return 57415;
    case P::LeftShift: return 57441;
    case P::LeftControl: return 57442;
    case P::LeftAlt: return 57443;
    case P::LeftWindows: return 57444;
    case P::RightShift: return 57447;
    case P::RightControl: return 57448;
    case P::RightAlt: return 57449;
    case P::RightWindows: return 57450;
    case P::VolumeUp: return 57439;
    case P::VolumeMute: return 57440;
    case P::VolumeDown: return kVolumeDownNumber;
    default: return std::nullopt;
  }
}

// The code that CTRL makes of a key in the legacy encoding. Letters of both cases give 1 to 26, so
// "c" and "C" give 3; a character with no case below, such as "1", comes back unchanged.
char32_t legacy_control_char(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c - U'A' + 1;
  if (c >= U'a' && c <= U'z') return c - U'a' + 1;
  switch (c) {
    case U' ': case U'2': case U'@': case U'`': return 0;
    case U'3': case U'[': case U'{': return 27;
    case U'4': case U'\\': case U'|': return 28;
    case U'5': case U']': case U'}': return 29;
    case U'6': case U'^': case U'~': return 30;
    case U'/': case U'7': case U'_': return 31;
    case U'8': case U'?': return 127;
    default: return c;
  }
}

// Space is left out, so with a modifier it takes the CSI u form in encode_char(): SHIFT and space
// give "CSI 32;2u".
bool is_printable_ascii(char32_t c) { return c >= 0x21 && c <= 0x7E; }

// C0 and C1 controls and DEL are keys, not text a program could insert.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The values every escape form shares: the modifier field m, the event-type
// suffix e and the associated text t.
struct ReportParts {
  // 1 plus the bits of SHIFT, ALT, CTRL, SUPER and the two locks, so 1 means none of them.
  std::uint32_t m;
  // Views a string literal, so it cannot dangle.
  std::string_view e;
  // Brings its own leading ";" when there is text, which tail() relies on.
  std::string t;
};

// ";m:e;t" after the key number, shortened the way the protocol allows: no
// modifier field when it is 1 and no event type follows, nothing at all
// when there is no text either.
std::string tail(const ReportParts& parts) {
  std::string mods = parts.m == 1 && parts.e.empty() ? "" : fmt::format("{}{}", parts.m, parts.e);
  if (mods.empty() && parts.t.empty()) return {};
  // With text but no modifiers the middle field stays empty, so the text is still the third one: m
  // = 1 and t = ";97" give ";;97".
  return fmt::format(";{}{}", mods, parts.t);
}

// A key ending in a letter: "CSI A" plain, "CSI 1;5A" with modifiers.
std::string letter_key(const ReportParts& parts, char final) {
  // parts.t is not written here or in tilde_key(); only the "u" forms carry text, through tail().
  if (parts.m == 1 && parts.e.empty()) return fmt::format("{}{}", kCsi, final);
  return fmt::format("{}1;{}{}{}", kCsi, parts.m, parts.e, final);
}

// A key ending in "~": the number stays, the modifiers go when plain.
std::string tilde_key(const ReportParts& parts, std::uint32_t number) {
  if (parts.m == 1 && parts.e.empty()) return fmt::format("{}{}~", kCsi, number);
  return fmt::format("{}{};{}{}~", kCsi, number, parts.m, parts.e);
}

ReportParts report_parts(const KeyEvent& event, Flags flags) {
  const Modifiers held = event.raw ? event.raw->modifiers : event.modifiers;
  // SHIFT starts at bit 1, so the shift moves SHIFT, ALT, CTRL and SUPER to 1, 2, 4 and 8, and the
  // mask drops the sided bits and LEADER. CTRL with SHIFT is 10, shifted 5, so m = 6.
  std::uint32_t m = 1 + ((held.bits() >> 1) & 15u);
  // Locks count as modifiers: with NUM_LOCK on and nothing held m is 129, and the up arrow goes
  // out as "CSI 1;129A", not "CSI A".
  if (event.leds.contains(KeyboardLedState::CAPS_LOCK)) m += 64;
  if (event.leds.contains(KeyboardLedState::NUM_LOCK)) m += 128;

  const bool released = !event.key_is_down;
  const std::string_view e =
      flags.contains(Flags::REPORT_EVENT_TYPES) && released ? ":3" : "";

  std::string t;
  // Keys held with CTRL, ALT or SUPER type no text.
  const bool types_text = !event.modifiers.intersects(Modifiers::ALT | Modifiers::CTRL | Modifiers::SUPER);
  if (flags.contains(Flags::REPORT_ASSOCIATED_TEXT) && !released && types_text) {
    if (auto c = event.key.as_char()) {
      if (!is_control(*c)) t = fmt::format(";{}", static_cast<std::uint32_t>(*c));
    } else if (const std::string* text = event.key.as_composed()) {
      // Appended: assigning ";" draws a false -Wrestrict from g++ 12 in
      // optimised builds.
      t.push_back(';');
      // Code points are joined by ":", so a composed "ab" gives ";97:98".
      bool first = true;
      for (char32_t ch : utf8::decode_lossy(*text)) {
        if (!first) t += ':';
        first = false;
        t += fmt::format("{}", static_cast<std::uint32_t>(ch));
      }
    } else if (auto n = event.key.as_numpad()) {
      // 48 is the code of "0", so Numpad 3 gives ";51".
      t = fmt::format(";{}", 48u + *n);
    }
  }
  return {m, e, std::move(t)};
}

// Encodes a character key as legacy bytes or in the CSI u form. encode_kitty has already sent
// plain presses, so what arrives here is Delete, has a modifier, is a release, or is under a flag
// that rules plain text out.
std::string encode_char(const KeyEvent& event, char32_t c, Flags flags, const ReportParts& parts) {
  if (c == KeyCode::kDelete) return tilde_key(parts, 3);

  // Backspace is reported under the code of kDelete. Delete itself has already left in its "~"
  // form, so the two stay apart.
  const char32_t c2 = c == KeyCode::kBackspace ? KeyCode::kDelete : c;
  const bool disambiguate = flags.contains(Flags::DISAMBIGUATE_ESCAPE_CODES);
  const Modifiers mods = event.modifiers;
  // Legacy bytes have no room for alternate keys, event types or SUPER, so each of these selects
  // CSI u. ALT and CTRL do so for printable characters only with DISAMBIGUATE_ESCAPE_CODES: CTRL
  // and "c" then give "CSI 99;5u", otherwise the byte 3. Under that flag alone, SHIFT with "A"
  // still sends "A".
  const bool as_csi_u =
      flags.contains(Flags::REPORT_ALTERNATE_KEYS) || flags.contains(Flags::REPORT_ALL_KEYS_AS_ESCAPE_CODES) ||
      !parts.e.empty() || !is_printable_ascii(c) ||
      (disambiguate && mods.intersects(Modifiers::ALT | Modifiers::CTRL | Modifiers::SUPER)) ||
      (!disambiguate && mods.contains(Modifiers::SUPER));

  if (!as_csi_u) {
    std::string out;
    if (mods.contains(Modifiers::CTRL)) {
      const char32_t upper = c >= U'a' && c <= U'z' ? c - 0x20 : c;
      write_legacy_ctrl_char(out, upper, mods);
    } else {
      if (mods.contains(Modifiers::ALT)) out.push_back(kEsc);
      utf8::append(out, c);
    }
    return out;
  }

  const char32_t k = unshifted_us_char(c2);
  std::string key_field = fmt::format("{}", static_cast<std::uint32_t>(k));
  if (flags.contains(Flags::REPORT_ALTERNATE_KEYS)) {
    std::optional<char32_t> base;
    if (event.raw && event.raw->phys_code) base = base_layout_key(k, *event.raw->phys_code);
    // The field reads key:shifted:base. SHIFT with "A" gives "97:65". When only the base differs
    // the middle stays empty: Cyrillic es (1089) on the physical C key gives "1089::99".
    if (c2 != k || base) {
      key_field += ':';
      if (c2 != k) key_field += fmt::format("{}", static_cast<std::uint32_t>(c2));
      if (base) key_field += fmt::format(":{}", static_cast<std::uint32_t>(*base));
    }
  }
  return fmt::format("{}{}{}u", kCsi, key_field, tail(parts));
}

}  // namespace

std::string KeyboardProtocolFlags::debug_text() const {
  // The values repeat the from_bits() arguments in the header, so both places have to change
  // together.
  static constexpr std::array<FlagName, 5> kNames{{
      {1, "DISAMBIGUATE_ESCAPE_CODES"},
      {2, "REPORT_EVENT_TYPES"},
      {4, "REPORT_ALTERNATE_KEYS"},
      {8, "REPORT_ALL_KEYS_AS_ESCAPE_CODES"},
      {16, "REPORT_ASSOCIATED_TEXT"},
  }};
  return flags_debug_text(bits(), kNames, "NONE");
}

// Punctuation follows the US layout whatever layout the event came from, so "&" always gives "7".
char32_t unshifted_us_char(char32_t c) {
  switch (c) {
    case U'!': return U'1';
    case U'"': return U'\'';
    case U'#': return U'3';
    case U'$': return U'4';
    case U'%': return U'5';
    case U'&': return U'7';
    case U'(': return U'9';
    case U')': return U'0';
    case U'*': return U'8';
    case U'+': return U'=';
    case U':': return U';';
    case U'<': return U',';
    case U'>': return U'.';
    case U'?': return U'/';
    case U'@': return U'2';
    case U'^': return U'6';
    case U'_': return U'-';
    case U'{': return U'[';
    case U'|': return U'\\';
    case U'}': return U']';
    case U'~': return U'`';
    default: return single_char_lowercase(c);
  }
}

std::optional<char32_t> base_layout_key(char32_t key, PhysKeyCode phys) {
  const auto b = phys.to_key_code().as_char();
  if (b && *b != key) return b;
  return std::nullopt;
}

void write_legacy_ctrl_char(std::string& out, char32_t c, Modifiers modifiers) {
  // The ESC is separate from the control character: ALT and CTRL with "[" append 27 twice.
  if (modifiers.contains(Modifiers::ALT)) out.push_back(kEsc);
  utf8::append(out, modifiers.contains(Modifiers::CTRL) ? legacy_control_char(c) : c);
}

std::optional<std::uint32_t> RawKeyEvent::kitty_functional_number() const {
  // The key has priority over the physical code, so KeyPadHome keeps 57423 whatever phys_code
  // holds.
  if (auto n = number_by_raw_key(key)) return n;
  if (phys_code) return number_by_phys(*phys_code);
  return std::nullopt;
}

std::string KeyEvent::encode_kitty(KeyboardProtocolFlags flags) const {
  // Without event types a release would look like a second press, so it sends nothing.
  if (!key_is_down && !flags.contains(Flags::REPORT_EVENT_TYPES)) return {};
  // F0 is no key: parsing accepts F1 to F24 only.
  if (key.as_function() == std::uint8_t{0}) return {};

  const std::optional<PhysKeyCode> phys =
      raw && raw->phys_code ? raw->phys_code : key.to_phys();
  // The keypad's Enter types no text of its own once keys are told apart.
  const bool keypad_enter = phys == PhysKeyCode(P::KeypadEnter) && flags.contains(Flags::DISAMBIGUATE_ESCAPE_CODES);

  // Plain text goes out as itself.
  if (modifiers.is_empty() && !flags.contains(Flags::REPORT_ALL_KEYS_AS_ESCAPE_CODES) &&
      key_is_down && !keypad_enter) {
    if (auto c = key.as_char()) {
      if (*c == KeyCode::kBackspace) return "\x7f";
      // When keys are to be told apart, Escape goes on to encode_char() and becomes "CSI 27u",
      // since a lone ESC byte also begins an escape sequence.
      if (*c == KeyCode::kEscape) {
        if (!flags.contains(Flags::DISAMBIGUATE_ESCAPE_CODES)) return "\x1b";
      } else if (*c != KeyCode::kDelete) {  // Delete is no text: CSI 3 ~ below
        return utf8::encode(*c);
      }
    }
  }

  const ReportParts parts = report_parts(*this, flags);

  if (phys) {
    // Comes before the switch so that the physical key decides: Keypad7 without NUM_LOCK gives
    // 57423 even if `key` is Home.
    if (const KeypadNumbers* keypad = keypad_numbers(*phys)) {
      const bool num_lock = leds.contains(KeyboardLedState::NUM_LOCK);
      if (num_lock || keypad->num_lock_off != 0) {
        const std::uint32_t n = num_lock ? keypad->num_lock_on : keypad->num_lock_off;
        return fmt::format("{}{}{}u", kCsi, n, tail(parts));
      }
      // The keypad centre key without NUM_LOCK: only SHIFT, ALT and CTRL count.
      std::uint32_t x = 1;
      // Numbered like m but without SUPER and the locks: CTRL gives x = 5 and so "CSI 1;5E".
      if (modifiers.contains(Modifiers::SHIFT)) x += 1;
      if (modifiers.contains(Modifiers::ALT)) x += 2;
      if (modifiers.contains(Modifiers::CTRL)) x += 4;
      if (x == 1 && key_is_down) return fmt::format("{}E", kCsi);
      // A release writes the field even when x is 1, as the event type needs it to attach to: "CSI
      // 1;1:3E".
      return fmt::format("{}1;{}{}E", kCsi, x, parts.e);
    }
  }

  switch (key.kind()) {
    case K::Char:
      return encode_char(*this, *key.as_char(), flags, parts);
    case K::PageUp:
      return tilde_key(parts, 5);
    case K::PageDown:
      return tilde_key(parts, 6);
    case K::Insert:
      return tilde_key(parts, 2);
    case K::End:
      return letter_key(parts, 'F');
    case K::Home:
      return letter_key(parts, 'H');
    case K::LeftArrow:
      return letter_key(parts, 'D');
    case K::RightArrow:
      return letter_key(parts, 'C');
    case K::UpArrow:
      return letter_key(parts, 'A');
    case K::DownArrow:
      return letter_key(parts, 'B');
    case K::Function: {
      const std::uint8_t n = *key.as_function();
      // Higher numbers leave the switch; the raw key can still give them a number below, up to
      // F35.
      if (n <= 24) {
        const FunctionPrefix prefix = function_prefix(n);
        if (prefix.final == '~') return tilde_key(parts, prefix.number);
        if (prefix.final != 'u') return letter_key(parts, prefix.final);
        return fmt::format("{}{}{}u", kCsi, prefix.number, tail(parts));
      }
      break;
    }
    default:
      break;
  }

  // Modifier, lock and media keys are reported only when every key is.
  if (flags.contains(Flags::REPORT_ALL_KEYS_AS_ESCAPE_CODES) && raw) {
    if (auto k = raw->kitty_functional_number()) {
      return fmt::format("{}{}{}u", kCsi, *k, tail(parts));
    }
  }
  return {};
}

}  // namespace input_types
