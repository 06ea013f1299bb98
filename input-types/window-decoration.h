#pragma once

// Option types of the window frame: decorations and the integrated title
// buttons.

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "errors/error.h"
#include "input-types/bit-flags.h"

namespace input_types {

class WindowDecorationFlags : public BitFlags<WindowDecorationFlags, std::uint8_t> {
 public:
  static constexpr std::uint8_t kKnownBits = 0x7F;

  static const WindowDecorationFlags TITLE;
  static const WindowDecorationFlags RESIZE;
  static const WindowDecorationFlags NONE;
  static const WindowDecorationFlags MACOS_FORCE_DISABLE_SHADOW;
  static const WindowDecorationFlags MACOS_FORCE_ENABLE_SHADOW;  // includes the disable bit
  static const WindowDecorationFlags INTEGRATED_BUTTONS;
  static const WindowDecorationFlags MACOS_FORCE_SQUARE_CORNERS;
  static const WindowDecorationFlags MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR;

  // The configuration form: "TITLE|RESIZE", "NONE" for the empty set. At most
  // one of the shadow and square-corner names is written.
  std::string to_string() const;

  // Names separated by "|", blanks around them ignored; "NONE" (or "None")
  // drops the names before it. Fails with
  // "invalid WindowDecoration name <piece> in <input>".
  static errors::Result<WindowDecorationFlags> parse(std::string_view text);

  // For log records: "TITLE | RESIZE"; "NONE" for the empty set.
  std::string debug_text() const;
};

inline constexpr WindowDecorationFlags WindowDecorationFlags::TITLE =
    WindowDecorationFlags::from_bits(1);
inline constexpr WindowDecorationFlags WindowDecorationFlags::RESIZE =
    WindowDecorationFlags::from_bits(2);
inline constexpr WindowDecorationFlags WindowDecorationFlags::NONE =
    WindowDecorationFlags::from_bits(0);
inline constexpr WindowDecorationFlags WindowDecorationFlags::MACOS_FORCE_DISABLE_SHADOW =
    WindowDecorationFlags::from_bits(4);
inline constexpr WindowDecorationFlags WindowDecorationFlags::MACOS_FORCE_ENABLE_SHADOW =
    WindowDecorationFlags::from_bits(12);
inline constexpr WindowDecorationFlags WindowDecorationFlags::INTEGRATED_BUTTONS =
    WindowDecorationFlags::from_bits(16);
inline constexpr WindowDecorationFlags WindowDecorationFlags::MACOS_FORCE_SQUARE_CORNERS =
    WindowDecorationFlags::from_bits(32);
inline constexpr WindowDecorationFlags
    WindowDecorationFlags::MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR =
        WindowDecorationFlags::from_bits(64);

enum class IntegratedTitleButton : std::uint8_t { Hide, Maximize, Close };
enum class IntegratedTitleButtonAlignment : std::uint8_t { Right, Left };
enum class IntegratedTitleButtonStyle : std::uint8_t { Windows, Gnome, MacOsNative };

// The variant names ("Hide", "Left", "MacOsNative").
std::string_view variant_name(IntegratedTitleButton value);
std::string_view variant_name(IntegratedTitleButtonAlignment value);
std::string_view variant_name(IntegratedTitleButtonStyle value);

}  // namespace input_types

template <>
struct fmt::formatter<input_types::WindowDecorationFlags> : fmt::formatter<std::string_view> {
  auto format(input_types::WindowDecorationFlags value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(value.debug_text(), ctx);
  }
};
