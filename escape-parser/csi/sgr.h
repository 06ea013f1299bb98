/*
 * Holds a single change of text attributes as a typed value that can be compared and printed. Sgr
 * wraps a variant with one small struct per kind of attribute, so that changes with the same
 * payload type, such as a foreground and a background colour, stay distinct. The decoder builds
 * these, and readers tell them apart with get or by the index that code returns.
 */
#pragma once

// Select Graphic Rendition: one attribute change per value.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "cell/attribute-enums.h"
#include "cell/color-attribute.h"

namespace escape_parser::csi {

struct Font {
  std::optional<std::uint8_t> alternate;  // absent: the primary font; 1 to 9 when decoded

  static Font primary() { return {}; }
  // Takes n as given; the decoder passes the code less 10, so 13 gives font 3.
  static Font alternate_font(std::uint8_t n) { return {n}; }

  // "Default" or "Alternate(3)".
  std::string debug_string() const;
  bool operator==(const Font&) const = default;
};

class Sgr {
 public:
  struct Reset {
    bool operator==(const Reset&) const = default;
  };
  struct Intensity {
    // Qualified because the plain name means the enclosing struct here; the same holds for the
    // other members named like their enum.
    cell::Intensity value{};
    bool operator==(const Intensity&) const = default;
  };
  struct Underline {
    cell::Underline value{};
    bool operator==(const Underline&) const = default;
  };
  struct UnderlineColor {
    cell::ColorSpec value;
    bool operator==(const UnderlineColor&) const = default;
  };
  struct Blink {
    cell::Blink value{};
    bool operator==(const Blink&) const = default;
  };
  struct Italic {
    bool value = false;
    bool operator==(const Italic&) const = default;
  };
  struct Inverse {
    bool value = false;
    bool operator==(const Inverse&) const = default;
  };
  struct Invisible {
    bool value = false;
    bool operator==(const Invisible&) const = default;
  };
  struct StrikeThrough {
    bool value = false;
    bool operator==(const StrikeThrough&) const = default;
  };
  struct Font {
    // The csi:: prefix reaches the outer Font, which this struct hides.
    csi::Font value;
    bool operator==(const Font&) const = default;
  };
  struct Foreground {
    cell::ColorSpec value;
    bool operator==(const Foreground&) const = default;
  };
  struct Background {
    cell::ColorSpec value;
    bool operator==(const Background&) const = default;
  };
  struct Overline {
    bool value = false;
    bool operator==(const Overline&) const = default;
  };
  struct VerticalAlign {
    cell::VerticalAlign value{};
    bool operator==(const VerticalAlign&) const = default;
  };

  // In code order 0 to 13.
  using Variant =
      std::variant<Reset, Intensity, Underline, UnderlineColor, Blink, Italic, Inverse, Invisible,
                   StrikeThrough, Font, Foreground, Background, Overline, VerticalAlign>;

  // Leaves out Sgr itself, so that copies and moves use their own constructors and not this
  // template.
  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, Sgr>)Sgr(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is an Sgr

  // The position in Variant, from 0 for Reset to 13 for VerticalAlign. Inserting or reordering
  // alternatives changes these numbers.
  std::size_t code() const { return value.index(); }
  template <class T>
  const T* get() const {
    // Null when the change is of another kind.
    return std::get_if<T>(&value);
  }

  // "Intensity(Bold)", "Foreground(TrueColor(SrgbaTuple(...)))".
  std::string debug_string() const;
  bool operator==(const Sgr&) const = default;

  Variant value;
};

}  // namespace escape_parser::csi
