/*
 * Renders input events for logs and checks whether a byte buffer starts with a complete, an
 * incomplete or an invalid UTF-8 character.
 */
#include "vantile/input/input-event.h"

#include <array>

#include "utf8/decode.h"

namespace vantile {

std::string MouseButtonSet::debug_text() const {
  static constexpr std::array<input_types::FlagName, 6> kNames{{
      {0x02, "BUTTON_LEFT"},
      {0x04, "BUTTON_RIGHT"},
      {0x08, "BUTTON_MIDDLE"},
      {0x10, "WHEEL_VERTICAL"},
      {0x20, "WHEEL_HORIZONTAL"},
      {0x40, "WHEEL_UP_OR_LEFT"},
  }};
  return input_types::flags_debug_text(bits(), kNames, "NONE");
}

std::string InputEvent::debug_text() const {
  switch (kind_) {
    case Kind::Key:
      return fmt::format("Key({})", as_key()->debug_text());
    case Kind::Mouse:
    case Kind::PixelMouse: {
      // Both mouse kinds store a MouseInput, so only kind_ tells cells from pixels. The unchecked
      // dereferences here rely on the factories pairing each kind with its own payload type.
      const MouseInput& m = *as_mouse();
      return fmt::format("{}(MouseInput {{ x: {}, y: {}, buttons: {}, modifiers: {} }})",
                         kind_ == Kind::Mouse ? "Mouse" : "PixelMouse", m.x, m.y,
                         m.buttons.debug_text(), m.modifiers.debug_text());
    }
    case Kind::Resize:
      return fmt::format("Resize {{ cols: {}, rows: {} }}", as_resize()->cols, as_resize()->rows);
    case Kind::Paste:
      return fmt::format("Paste(<{} bytes>)", as_paste()->size());
    case Kind::Wakeup:
      return "Wakeup";
  }
  return "?";
}

std::optional<std::pair<char32_t, std::size_t>> decode_leading_char(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  // Four bytes are enough, since no UTF-8 character is longer.
  const utf8::Decoded first = utf8::decode_at(bytes.substr(0, 4), 0);
  if (!first.value) return std::nullopt;
  return std::pair{*first.value, first.length};
}

bool starts_invalid_utf8(std::string_view bytes) {
  if (bytes.empty()) return false;
  const utf8::Decoded first = utf8::decode_at(bytes.substr(0, 4), 0);
  // A missing value alone could also mean a character cut off at the end of the buffer, which more
  // input may complete; an empty buffer counts as undecided for the same reason.
  return !first.value && !first.truncated;
}

}  // namespace vantile
