#pragma once

// The closed choices of font options: the width and slant of a requested
// face, FreeType's load target, and which locator, rasterizer and shaper
// the font stack uses. Each is configured by the exact name of a variant.

#include <cstdint>
#include <string_view>

#include "dynamic-value/enumeration.h"

namespace config {

enum class FontStretch : std::uint8_t {
  UltraCondensed,
  ExtraCondensed,
  Condensed,
  SemiCondensed,
  Normal,
  SemiExpanded,
  Expanded,
  ExtraExpanded,
  UltraExpanded,
};
enum class FontStyle : std::uint8_t { Normal, Italic, Oblique };
enum class FreeTypeLoadTarget : std::uint8_t { Normal, Light, Mono, HorizontalLcd, VerticalLcd };
enum class FontLocatorSelection : std::uint8_t { FontConfig, Gdi, CoreText, ConfigDirsOnly };
enum class FontRasterizerSelection : std::uint8_t { FreeType, Harfbuzz };
enum class FontShaperSelection : std::uint8_t { Allsorts, Harfbuzz };
// Whether a square glyph (an icon) may be drawn wider than its cell.
enum class AllowSquareGlyphOverflow : std::uint8_t { Never, Always, WhenFollowedBySpace };
// The order of the sub-pixels of the display, for sub-pixel rendering.
enum class DisplayPixelGeometry : std::uint8_t { RGB, BGR };

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::FontStretch> {
  static constexpr std::string_view type_name = "FontStretch";
  static constexpr std::string_view names[] = {"UltraCondensed", "ExtraCondensed", "Condensed",
                                               "SemiCondensed",  "Normal",         "SemiExpanded",
                                               "Expanded",       "ExtraExpanded",  "UltraExpanded"};
};
template <>
struct dynamic_value::EnumNames<config::FontStyle> {
  static constexpr std::string_view type_name = "FontStyle";
  static constexpr std::string_view names[] = {"Normal", "Italic", "Oblique"};
};
template <>
struct dynamic_value::EnumNames<config::FreeTypeLoadTarget> {
  static constexpr std::string_view type_name = "FreeTypeLoadTarget";
  static constexpr std::string_view names[] = {"Normal", "Light", "Mono", "HorizontalLcd",
                                               "VerticalLcd"};
};
template <>
struct dynamic_value::EnumNames<config::FontLocatorSelection> {
  static constexpr std::string_view type_name = "FontLocatorSelection";
  static constexpr std::string_view names[] = {"FontConfig", "Gdi", "CoreText", "ConfigDirsOnly"};
};
template <>
struct dynamic_value::EnumNames<config::FontRasterizerSelection> {
  static constexpr std::string_view type_name = "FontRasterizerSelection";
  static constexpr std::string_view names[] = {"FreeType", "Harfbuzz"};
};
template <>
struct dynamic_value::EnumNames<config::FontShaperSelection> {
  static constexpr std::string_view type_name = "FontShaperSelection";
  static constexpr std::string_view names[] = {"Allsorts", "Harfbuzz"};
};
template <>
struct dynamic_value::EnumNames<config::AllowSquareGlyphOverflow> {
  static constexpr std::string_view type_name = "AllowSquareGlyphOverflow";
  static constexpr std::string_view names[] = {"Never", "Always", "WhenFollowedBySpace"};
};
template <>
struct dynamic_value::EnumNames<config::DisplayPixelGeometry> {
  static constexpr std::string_view type_name = "DisplayPixelGeometry";
  static constexpr std::string_view names[] = {"RGB", "BGR"};
};
