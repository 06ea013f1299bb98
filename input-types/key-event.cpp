#include "input-types/key-event.h"

namespace input_types {
namespace {

using K = KeyCode::Kind;

// The sided key that `raw_key` names for the generic `generic` key, if any.
std::optional<KeyCode> sided_key(K generic, const KeyCode& raw_key) {
  struct Side {
    K generic;
    K sided;
    PhysKeyCode::Value phys;
  };
  static constexpr Side kSides[] = {
      {K::Shift, K::LeftShift, PhysKeyCode::LeftShift},
      {K::Shift, K::RightShift, PhysKeyCode::RightShift},
      {K::Control, K::LeftControl, PhysKeyCode::LeftControl},
      {K::Control, K::RightControl, PhysKeyCode::RightControl},
      {K::Alt, K::LeftAlt, PhysKeyCode::LeftAlt},
      {K::Alt, K::RightAlt, PhysKeyCode::RightAlt},
  };
  const std::optional<PhysKeyCode> raw_phys = raw_key.as_physical();
  for (const Side& side : kSides) {
    if (side.generic != generic) continue;
    if (raw_key.is(side.sided) || (raw_phys && *raw_phys == side.phys)) return KeyCode(side.sided);
  }
  return std::nullopt;
}

std::string common_debug_fields(const KeyCode& key, Modifiers modifiers, KeyboardLedState leds,
                                std::uint16_t repeat_count, bool key_is_down) {
  return fmt::format("key: {}, modifiers: {}, leds: {}, repeat_count: {}, key_is_down: {}",
                     key.debug_text(), modifiers.debug_text(), leds.debug_text(), repeat_count,
                     key_is_down);
}

}  // namespace

KeyEvent KeyEvent::normalize_shift() const {
  KeyEvent out = *this;
  auto [key_out, modifiers_out] = key.normalize_shift(modifiers);
  out.key = std::move(key_out);
  out.modifiers = modifiers_out;
  return out;
}

KeyEvent KeyEvent::resolve_left_right_modifier() const {
  if (!raw || !(key.is(K::Shift) || key.is(K::Control) || key.is(K::Alt))) return *this;
  KeyEvent out = *this;
  if (auto sided = sided_key(key.kind(), raw->key)) out.key = std::move(*sided);
  return out;
}

std::string RawKeyEvent::debug_text() const {
  return fmt::format("RawKeyEvent {{ {} }}",
                     common_debug_fields(key, modifiers, leds, repeat_count, key_is_down));
}

std::string KeyEvent::debug_text() const {
  return fmt::format("KeyEvent {{ {}, raw: {} }}",
                     common_debug_fields(key, modifiers, leds, repeat_count, key_is_down),
                     raw ? raw->debug_text() : std::string("None"));
}

}  // namespace input_types
