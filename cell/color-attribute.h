#pragma once

// Colours as escape sequences give them (ColorSpec) and as cells keep them
// (ColorAttribute, and the compact SmallColor kept inline).

#include <cstdint>
#include <string>

#include "color/srgba.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace cell {

using PaletteIndex = std::uint8_t;

struct ColorSpec {
  enum class Kind : std::uint8_t { Default = 0, PaletteIndex = 1, TrueColor = 2 };

  Kind kind = Kind::Default;
  cell::PaletteIndex index = 0;   // PaletteIndex only
  color::SrgbaTuple color{};      // TrueColor only

  static ColorSpec default_color() { return {}; }
  static ColorSpec palette(cell::PaletteIndex i) { return {Kind::PaletteIndex, i, {}}; }
  static ColorSpec true_color(color::SrgbaTuple c) { return {Kind::TrueColor, 0, c}; }

  friend bool operator==(const ColorSpec& a, const ColorSpec& b);
};

struct ColorAttribute {
  enum class Kind : std::uint8_t {
    TrueColorWithPaletteFallback = 0,
    TrueColorWithDefaultFallback = 1,
    PaletteIndex = 2,
    Default = 3,
  };

  // The two bytes side by side keep this at 20 bytes (24 with the colour
  // between them); every true-colour cell's record holds three.
  Kind kind = Kind::Default;
  cell::PaletteIndex index = 0;  // TrueColorWithPaletteFallback and PaletteIndex
  color::SrgbaTuple color{};     // the true-colour variants

  static ColorAttribute default_color() { return {}; }
  static ColorAttribute palette(cell::PaletteIndex i) { return {Kind::PaletteIndex, i, {}}; }
  static ColorAttribute true_color_with_palette_fallback(color::SrgbaTuple c, cell::PaletteIndex i) {
    return {Kind::TrueColorWithPaletteFallback, i, c};
  }
  static ColorAttribute true_color_with_default_fallback(color::SrgbaTuple c) {
    return {Kind::TrueColorWithDefaultFallback, 0, c};
  }
  // Default to Default, a palette index to the same index, a true colour to a
  // true colour with the default colour as fallback.
  static ColorAttribute from(const ColorSpec& spec);

  bool is_default() const { return kind == Kind::Default; }
  bool is_true_color() const {
    return kind == Kind::TrueColorWithPaletteFallback || kind == Kind::TrueColorWithDefaultFallback;
  }

  // "Default", "PaletteIndex(3)", "TrueColorWithDefaultFallback(SrgbaTuple(...))".
  std::string debug_string() const;

  // The string "Default", or an object with one key naming a variant with
  // data: {PaletteIndex = n}, {TrueColorWithDefaultFallback = colour},
  // {TrueColorWithPaletteFallback = {colour, n}}.
  static std::expected<ColorAttribute, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;

  // The variant, then its payload; floats compare as floats. Inline: runs
  // of true-colour cells compare colours on every printed cell.
  friend bool operator==(const ColorAttribute& a, const ColorAttribute& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case Kind::TrueColorWithPaletteFallback: return a.color == b.color && a.index == b.index;
      case Kind::TrueColorWithDefaultFallback: return a.color == b.color;
      case Kind::PaletteIndex: return a.index == b.index;
      case Kind::Default: return true;
    }
    return false;
  }
};

// The inline colour of a cell: the default colour or a palette index.
struct SmallColor {
  std::uint8_t flag = 0;  // 0 Default, 1 PaletteIndex
  std::uint8_t index = 0;

  static SmallColor default_color() { return {}; }
  static SmallColor palette(PaletteIndex i) { return {1, i}; }
  bool is_palette() const { return flag == 1; }

  // "Default" or "PaletteIndex(3)".
  std::string debug_string() const;

  friend bool operator==(const SmallColor& a, const SmallColor& b) {
    return a.flag == b.flag && (a.flag == 0 || a.index == b.index);
  }
};

}  // namespace cell
