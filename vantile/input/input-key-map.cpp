/*
 * Fills a map from terminal byte sequences to key events. Each helper combines a small table of
 * keys with the modifier suffixes and registers the resulting sequences through a Builder, which
 * writes into the map owned by build_input_key_map(). Some sequences are produced by more than one
 * helper, and the last one registered wins. Some are also prefixes of longer ones: a lone escape
 * byte is a key, yet it starts the CSI and SS3 forms too.
 */
#include "vantile/input/input-key-map.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace vantile {

using input_types::KeyCode;
using input_types::Modifiers;
namespace {

using Kind = KeyCode::Kind;

// A modifier suffix of a CSI or SS3 key sequence and what it means.
struct Suffix {
  std::string_view text;
  Modifiers modifiers;
};

// For ";n" the bits of n - 1 are Shift 1, Alt 2, Ctrl 4 and Meta 8; Meta counts as Alt.
constexpr Modifiers suffix_modifiers(unsigned n) {
  // For n = 6 the bits are 5, that is 1 + 4, giving Shift and Ctrl. For n = 11 they are 10, that
  // is 2 + 8, and both mean Alt, so the result is Alt alone. n must be at least 1, because 0 would
  // wrap around to a value with all bits set.
  const unsigned bits = n - 1;
  Modifiers mods;
  if (bits & 1) mods |= Modifiers::SHIFT;
  if (bits & (2 | 8)) mods |= Modifiers::ALT;
  if (bits & 4) mods |= Modifiers::CTRL;
  return mods;
}

// The empty first entry lets the loops below produce the unmodified form along with the modified
// ones. The order matters as well: kShortSuffixes is simply the first nine entries.
constexpr std::array<Suffix, 17> kSuffixes{{
    {"", Modifiers::NONE},
    {";1", suffix_modifiers(1)},
    {";2", suffix_modifiers(2)},
    {";3", suffix_modifiers(3)},
    {";4", suffix_modifiers(4)},
    {";5", suffix_modifiers(5)},
    {";6", suffix_modifiers(6)},
    {";7", suffix_modifiers(7)},
    {";8", suffix_modifiers(8)},
    {";9", suffix_modifiers(9)},
    {";10", suffix_modifiers(10)},
    {";11", suffix_modifiers(11)},
    {";12", suffix_modifiers(12)},
    {";13", suffix_modifiers(13)},
    {";14", suffix_modifiers(14)},
    {";15", suffix_modifiers(15)},
    {";16", suffix_modifiers(16)},
}};

// (none) and ;1 to ;8.
constexpr std::span<const Suffix> kShortSuffixes(kSuffixes.data(), 9);

// The hex escapes end where they should because neither '[' nor 'O' is a hex digit; a letter from
// a to f directly after \x1b would be read as part of the number.
constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kSs3 = "\x1bO";

class Builder {
 public:
  // Keeps a reference, so the map must outlive the builder.
  explicit Builder(KeyMap<InputEvent>& map) : map_(map) {}

  void add(std::string_view bytes, KeyCode key, Modifiers mods = Modifiers::NONE) {
    map_.insert(bytes, InputEvent::key(key, mods));
  }
  void add(const std::string& bytes, KeyCode key, Modifiers mods = Modifiers::NONE) {
    add(std::string_view(bytes), key, mods);
  }

 private:
  KeyMap<InputEvent>& map_;
};

// The key that the modifyOtherKeys form of code c names.
KeyCode key_for_code(unsigned c) {
  // Several codes share a key: 8 and 127 both give Backspace, 10 and 13 both give Enter. Any other
  // code stands for its own character.
  switch (c) {
    case 8:
    case 127:
      return KeyCode::Char(KeyCode::kBackspace);
    case 9:
      return KeyCode::Char(KeyCode::kTab);
    case 10:
    case 13:
      return KeyCode::Char(KeyCode::kEnter);
    case 27:
      return KeyCode::Char(KeyCode::kEscape);
    default:
      return KeyCode::Char(c);
  }
}

// Byte 0x01 gives Ctrl+a and 0x1a gives Ctrl+z. The bytes for Ctrl+h, Ctrl+i, Ctrl+j and Ctrl+m
// are taken over later by add_single_keys().
void add_control_letters(Builder& b) {
  for (unsigned byte = 0x01; byte <= 0x1a; ++byte) {
    b.add(std::string(1, static_cast<char>(byte)), KeyCode::Char(U'a' + (byte - 1)),
          Modifiers::CTRL);
  }
}

// The capital itself is the key, so no Shift is reported. Escape followed by 'O' is Alt+O here and
// also the start of the SS3 sequences.
void add_alt_capitals(Builder& b) {
  for (char c = 'A'; c <= 'Z'; ++c)
    b.add(std::string{'\x1b', c}, KeyCode::Char(static_cast<char32_t>(c)), Modifiers::ALT);
}

void add_csi_u_and_modify_other_keys(Builder& b) {
  for (unsigned c = 0; c <= 127; ++c) {
    for (const Suffix& s : kShortSuffixes) {
      // With c = 97 and ";5" this registers ESC [ 97;5u, and the line below registers ESC [
      // 27;5;97~, both as Ctrl+a. This form keeps the code as it is, while the other one passes it
      // through key_for_code().
      b.add(fmt::format("{}{}{}u", kCsi, c, s.text), KeyCode::Char(c), s.modifiers);
      // The second form has its modifier in the middle, so it does not exist without a suffix.
      if (!s.text.empty())
        b.add(fmt::format("{}27{};{}~", kCsi, s.text, c), key_for_code(c), s.modifiers);
    }
  }
}

struct FinalKey {
  char final_byte;
  Kind key;
};

void add_cursor_keys(Builder& b) {
  static constexpr std::array<FinalKey, 6> kKeys{{
      {'A', Kind::UpArrow},
      {'B', Kind::DownArrow},
      {'C', Kind::RightArrow},
      {'D', Kind::LeftArrow},
      {'H', Kind::Home},
      {'F', Kind::End},
  }};
  for (const auto& k : kKeys) {
    b.add(fmt::format("{}{}", kCsi, k.final_byte), k.key);
    // The parameter 1 is a placeholder that makes room for the modifier: ESC [ 1;5A is Ctrl+Up.
    // The empty suffix adds ESC [ 1A as one more spelling of the plain key.
    for (const Suffix& s : kSuffixes)
      b.add(fmt::format("{}1{}{}", kCsi, s.text, k.final_byte), k.key, s.modifiers);
  }
}

// Here the modifier lies in the introducer and not in a suffix: ESC [ a is Shift+Up and ESC O a is
// Ctrl+Up.
void add_rxvt_arrows(Builder& b) {
  static constexpr std::array<FinalKey, 4> kKeys{{
      {'a', Kind::UpArrow},
      {'b', Kind::DownArrow},
      {'c', Kind::RightArrow},
      {'d', Kind::LeftArrow},
  }};
  for (const auto& k : kKeys) {
    b.add(fmt::format("{}{}", kCsi, k.final_byte), k.key, Modifiers::SHIFT);
    b.add(fmt::format("{}{}", kSs3, k.final_byte), k.key, Modifiers::CTRL);
  }
}

void add_application_arrows(Builder& b) {
  static constexpr std::array<FinalKey, 4> kKeys{{
      {'A', Kind::ApplicationUpArrow},
      {'B', Kind::ApplicationDownArrow},
      {'C', Kind::ApplicationRightArrow},
      {'D', Kind::ApplicationLeftArrow},
  }};
  for (const auto& k : kKeys) {
    // Gives the Application variants of the arrow keys, so that ESC O A stays distinct from ESC [
    // A, which add_cursor_keys() maps to the plain arrow.
    b.add(fmt::format("{}{}", kSs3, k.final_byte), k.key);
    for (const Suffix& s : kShortSuffixes)
      b.add(fmt::format("{}1{}{}", kSs3, s.text, k.final_byte), k.key, s.modifiers);
  }
}

void add_function_keys(Builder& b) {
  static constexpr std::array<char, 4> kFirstFour{'P', 'Q', 'R', 'S'};
  for (std::size_t i = 0; i < kFirstFour.size(); ++i) {
    const KeyCode key = KeyCode::Function(static_cast<std::uint8_t>(i + 1));
    b.add(fmt::format("{}{}", kSs3, kFirstFour[i]), key);
    for (const Suffix& s : kSuffixes)
      b.add(fmt::format("{}1{}{}", kCsi, s.text, kFirstFour[i]), key, s.modifiers);
  }
  // The position decides the key, so the order must be kept. The numbers have gaps at 16, 22, 27
  // and 30: 15 at index 4 is F5, 17 at index 5 is F6, and 34 at index 19 is F20. F1 to F4 thus
  // have a tilde form besides the letter form above.
  static constexpr std::array<unsigned, 20> kTildeNumbers{11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                                          23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < kTildeNumbers.size(); ++i) {
    const KeyCode key = KeyCode::Function(static_cast<std::uint8_t>(i + 1));
    for (const Suffix& s : kSuffixes)
      b.add(fmt::format("{}{}{}~", kCsi, kTildeNumbers[i], s.text), key, s.modifiers);
  }
}

void add_editing_keys(Builder& b) {
  struct NumberKey {
    unsigned n;
    KeyCode key;
  };
  const std::array<NumberKey, 8> kKeys{{
      {2, Kind::Insert},
      {3, KeyCode::Char(KeyCode::kDelete)},
      {1, Kind::Home},
      {4, Kind::End},
      {5, Kind::PageUp},
      {6, Kind::PageDown},
      {7, Kind::Home},
      {8, Kind::End},
  }};
  struct Terminator {
    char byte;
    Modifiers mods;
  };
  // The last byte carries the modifier: ESC [ 3~ is Delete, ESC [ 3^ is Ctrl+Delete and ESC [ 3@
  // is Shift+Ctrl+Delete.
  static constexpr std::array<Terminator, 4> kTerminators{{
      {'~', Modifiers::NONE},
      {'$', Modifiers::SHIFT},
      {'^', Modifiers::CTRL},
      {'@', Modifiers::SHIFT | Modifiers::CTRL},
  }};
  for (const auto& k : kKeys) {
    for (const auto& t : kTerminators)
      b.add(fmt::format("{}{}{}", kCsi, k.n, t.byte), k.key, t.mods);
  }
  // The xterm form with a modifier parameter, which the key encoder and
  // common terminals send for modified Insert, Delete, PageUp and PageDown.
  for (const auto& k : kKeys) {
    // Modified Home and End are left out here; add_cursor_keys() registers them with the final
    // bytes H and F.
    if (k.n != 2 && k.n != 3 && k.n != 5 && k.n != 6) continue;
    for (const Suffix& s : kSuffixes) {
      // The form without a suffix is already in the map from the '~' terminator above.
      if (!s.text.empty()) b.add(fmt::format("{}{}{}~", kCsi, k.n, s.text), k.key, s.modifiers);
    }
  }
}

void add_single_keys(Builder& b) {
  b.add(std::string_view("\x7f"), KeyCode::Char(KeyCode::kBackspace));
  b.add(std::string_view("\x08"), KeyCode::Char(KeyCode::kBackspace));
  b.add(std::string_view("\x1b"), KeyCode::Char(KeyCode::kEscape));
  b.add(std::string_view("\t"), KeyCode::Char(KeyCode::kTab));
  b.add(fmt::format("{}Z", kCsi), KeyCode::Char(KeyCode::kTab), Modifiers::SHIFT);
  b.add(std::string_view("\r"), KeyCode::Char(KeyCode::kEnter));
  b.add(std::string_view("\n"), KeyCode::Char(KeyCode::kEnter));
  // Terminals send these two sequences around pasted text in bracketed paste mode; they become
  // internal marker keys.
  b.add(fmt::format("{}200~", kCsi), Kind::InternalPasteStart);
  b.add(fmt::format("{}201~", kCsi), Kind::InternalPasteEnd);
  // The bare CSI introducer is what Alt+[ sends, so it gets an entry although longer sequences
  // start with it.
  b.add(kCsi, KeyCode::Char(U'['), Modifiers::ALT);
}

}  // namespace

KeyMap<InputEvent> build_input_key_map() {
  KeyMap<InputEvent> map;
  Builder b(map);
  // Later entries for the same bytes replace earlier ones, so the order matters.
  add_control_letters(b);
  add_alt_capitals(b);
  add_csi_u_and_modify_other_keys(b);
  add_cursor_keys(b);
  add_rxvt_arrows(b);
  add_application_arrows(b);
  add_function_keys(b);
  add_editing_keys(b);
  // Has to run after add_control_letters(), which registers 0x08, tab, newline and carriage return
  // as Ctrl+h, Ctrl+i, Ctrl+j and Ctrl+m. These entries replace them with Backspace, Tab and
  // Enter; in the reverse order those keys would arrive as Ctrl combinations.
  add_single_keys(b);
  return map;
}

}  // namespace vantile
