// Text forms of keys and physical keys, as the configuration and the key
// listings use them.

#include <array>
#include <unordered_map>

#include "input-types/key-code.h"
#include "input-types/phys-key-names.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace input_types {
namespace {

using K = KeyCode::Kind;

constexpr std::array<std::string_view, PhysKeyCode::kCount> kPhysVariantNames{
    "A", "B", "Backslash", "C", "CapsLock", "Comma", "D", "Backspace", "DownArrow", "E", "End",
    "Equal", "Escape", "F", "F1", "F10", "F11", "F12", "F13", "F14", "F15", "F16", "F17", "F18",
    "F19", "F2", "F20", "F21", "F22", "F23", "F24", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
    "Delete", "Function", "G", "Grave", "H", "Help", "Home", "I", "Insert", "J", "K", "K0",
    "K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9", "Keypad0", "Keypad1", "Keypad2",
    "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9", "KeypadClear",
    "KeypadDecimal", "KeypadDelete", "KeypadDivide", "KeypadEnter", "KeypadEquals",
    "KeypadSubtract", "KeypadMultiply", "KeypadAdd", "L", "LeftAlt", "LeftArrow", "LeftBracket",
    "LeftControl", "LeftShift", "LeftWindows", "M", "Minus", "VolumeMute", "N", "NumLock", "O",
    "P", "PageDown", "PageUp", "Period", "Q", "Quote", "R", "Return", "RightAlt", "RightArrow",
    "RightBracket", "RightControl", "RightShift", "RightWindows", "S", "Semicolon", "Slash",
    "Space", "T", "Tab", "U", "UpArrow", "V", "VolumeDown", "VolumeUp", "W", "X", "Y", "Z",
};
static_assert(PhysKeyCode::Z + 1 == PhysKeyCode::kCount);

struct PhysKeyTables {
  std::unordered_map<std::string_view, PhysKeyCode> by_name;
  std::array<std::string_view, PhysKeyCode::kCount> name_by_code{};  // empty: not registered
};

const PhysKeyTables& phys_key_tables() {
  // Built once, on first use; read without locks afterwards. Never destroyed,
  // so that a thread still reading a configuration while the process exits
  // finds it intact.
  static const PhysKeyTables& tables = *new PhysKeyTables([] {
    PhysKeyTables t;
    static constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view kDigits = "0123456789";
    for (std::size_t i = 0; i < PhysKeyCode::kCount; ++i) {
      const PhysKeyCode key = *PhysKeyCode::from_index(static_cast<std::uint32_t>(i));
      const std::string_view name = kPhysVariantNames[i];
      if (key == PhysKeyCode::F21 || key == PhysKeyCode::F22 || key == PhysKeyCode::F23 ||
          key == PhysKeyCode::F24) {
        continue;
      }
      if (key >= PhysKeyCode::K0 && key <= PhysKeyCode::K9) {
        const std::string_view digit = kDigits.substr(key - PhysKeyCode::K0, 1);
        t.by_name.emplace(digit, key);
        t.name_by_code[i] = digit;
        continue;
      }
      if (name.size() == 1) {  // a letter: both cases name it
        const std::size_t letter = kUpper.find(name[0]);
        t.by_name.emplace(kLower.substr(letter, 1), key);
      }
      t.by_name.emplace(name, key);
      t.name_by_code[i] = name;
    }
    return t;
  }());
  return tables;
}

// Names that parse to a named kind: Hyper to ApplicationDownArrow, without the
// kinds that carry a number. The KeyPad... kinds have no name that parses.
const std::unordered_map<std::string_view, KeyCode>& key_names() {
  static const std::unordered_map<std::string_view, KeyCode> names = [] {
    std::unordered_map<std::string_view, KeyCode> m;
    m.emplace("Backspace", KeyCode::Char(KeyCode::kBackspace));
    m.emplace("Tab", KeyCode::Char(KeyCode::kTab));
    m.emplace("Enter", KeyCode::Char(KeyCode::kEnter));
    m.emplace("Return", KeyCode::Char(KeyCode::kEnter));
    m.emplace("Escape", KeyCode::Char(KeyCode::kEscape));
    m.emplace("Delete", KeyCode::Char(KeyCode::kDelete));
    for (auto i = static_cast<int>(K::Hyper); i <= static_cast<int>(K::ApplicationDownArrow); ++i) {
      const auto kind = static_cast<K>(i);
      if (kind == K::Numpad || kind == K::Function) continue;
      m.emplace(kind_name(kind), KeyCode(kind));
    }
    return m;
  }();
  return names;
}

// An unsigned 8-bit decimal number with an optional leading "+"; the error
// texts are the ones users see inside "parsing F<NUMBER>: ...".
errors::Result<std::uint8_t> parse_u8(std::string_view text) {
  if (text.empty()) return errors::fail("cannot parse integer from empty string");
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return errors::fail("invalid digit found in string");
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return errors::fail("invalid digit found in string");
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return errors::fail("number too large to fit in target type");
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

std::string_view PhysKeyCode::variant_name() const {
  return value_ < kCount ? kPhysVariantNames[value_] : std::string_view("?");
}

std::string PhysKeyCode::to_string() const {
  const std::string_view name = value_ < kCount ? phys_key_tables().name_by_code[value_] : "";
  return std::string(name.empty() ? variant_name() : name);
}

errors::Result<PhysKeyCode> PhysKeyCode::from_str(std::string_view text) {
  const auto& by_name = phys_key_tables().by_name;
  if (auto it = by_name.find(text); it != by_name.end()) return it->second;
  return errors::failf("invalid PhysKeyCode '{}'", text);
}

const std::unordered_map<std::string_view, PhysKeyCode>& phys_key_names() {
  return phys_key_tables().by_name;
}

std::optional<std::string_view> phys_key_name_by_code(PhysKeyCode key) {
  if (key.index() >= PhysKeyCode::kCount) return std::nullopt;
  const std::string_view name = phys_key_tables().name_by_code[key.index()];
  if (name.empty()) return std::nullopt;
  return name;
}

std::string KeyCode::to_string() const {
  switch (kind_) {
    case Kind::Char:
      return "mapped:" + utf8::encode(static_cast<char32_t>(value_));
    case Kind::Composed:
      return text_;
    case Kind::RawCode:
      return fmt::format("raw:{}", value_);
    case Kind::Physical:
      return PhysKeyCode::from_index(value_)->to_string();
    case Kind::Numpad:
      return fmt::format("Numpad{}", value_);
    case Kind::Function:
      return fmt::format("F{}", value_);
    default:
      return std::string(kind_name(kind_));
  }
}

errors::Result<KeyCode> KeyCode::from_str(std::string_view text) {
  const auto& names = key_names();
  if (auto it = names.find(text); it != names.end()) return it->second;

  if (text.starts_with("Numpad")) {
    auto n = parse_u8(text.substr(6));
    if (!n) return errors::failf("parsing Numpad<NUMBER>: {}", n.error().root_message());
    if (*n > 9) return errors::fail("Numpad numbers must be in range 0-9");
    return Numpad(*n);
  }
  if (text.size() >= 2 && text.front() == 'F') {
    auto n = parse_u8(text.substr(1));
    if (!n) return errors::failf("parsing F<NUMBER>: {}", n.error().root_message());
    if (*n < 1 || *n > 24) return errors::fail("Function key numbers must be in range 1-24");
    return Function(*n);
  }
  if (auto c = utf8::single_scalar(text)) return Char(*c);
  return errors::failf("invalid KeyCode string {}", text);
}

}  // namespace input_types
