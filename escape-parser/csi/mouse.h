#pragma once

// Mouse reports in the SGR encodings.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "input-types/modifiers.h"

namespace escape_parser::csi {

// Codes 0 to 17 in this order.
enum class MouseReportButton : std::uint8_t {
  Button1Press,
  Button2Press,
  Button3Press,
  Button4Press,
  Button5Press,
  Button6Press,
  Button7Press,
  Button1Release,
  Button2Release,
  Button3Release,
  Button4Release,
  Button5Release,
  Button6Release,
  Button7Release,
  Button1Drag,
  Button2Drag,
  Button3Drag,
  None,
};

std::string_view name_of(MouseReportButton button);

class MouseReport {
 public:
  // Cell coordinates (mode 1006).
  struct SGR1006 {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    MouseReportButton button = MouseReportButton::None;
    input_types::Modifiers modifiers;
    bool operator==(const SGR1006&) const = default;
  };
  // Pixel coordinates (mode 1016). Decoding never makes one: the byte form
  // is the same as that of SGR1006.
  struct SGR1016 {
    std::uint16_t x_pixels = 0;
    std::uint16_t y_pixels = 0;
    MouseReportButton button = MouseReportButton::None;
    input_types::Modifiers modifiers;
    bool operator==(const SGR1016&) const = default;
  };

  using Variant = std::variant<SGR1006, SGR1016>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, MouseReport>)MouseReport(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is a report

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }

  std::string debug_string() const;
  bool operator==(const MouseReport&) const = default;

  Variant value;
};

}  // namespace escape_parser::csi
