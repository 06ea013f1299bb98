/*
 * Converts between enumerators and names through one list per type: name_of indexes it by code and
 * parse_variant_name searches it and turns the index back into a value. This works only while
 * codes start at 0 without gaps and the names keep the same order. The EnumNames specialisations
 * repeat the names for the dynamic value tree, so both lists have to change together.
 */
#pragma once

// The attribute enumerations of a cell, with their numeric codes.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "dynamic-value/enumeration.h"

namespace cell {

// CellAttributes packs these codes into bit fields, two bits here and three for Underline, so a
// new code has to fit its field.
enum class Intensity : std::uint8_t { Normal = 0, Bold = 1, Half = 2 };
enum class Underline : std::uint8_t { None = 0, Single = 1, Double = 2, Curly = 3, Dotted = 4, Dashed = 5 };
enum class Blink : std::uint8_t { None = 0, Slow = 1, Rapid = 2 };
enum class VerticalAlign : std::uint8_t { BaseLine = 0, SuperScript = 1, SubScript = 2 };
enum class SemanticType : std::uint8_t { Output = 0, Input = 1, Prompt = 2 };

// The variant names in code order; also the configuration's text forms.
std::span<const std::string_view> variant_names(Intensity);
std::span<const std::string_view> variant_names(Underline);
std::span<const std::string_view> variant_names(Blink);
std::span<const std::string_view> variant_names(VerticalAlign);
std::span<const std::string_view> variant_names(SemanticType);

template <class E>
std::string_view name_of(E value) {
  auto names = variant_names(E{});
  const auto code = static_cast<std::size_t>(value);
  // A two-bit field can hold 3, which has no Intensity name; such a code gives "?" instead of a
  // read past the table.
  return code < names.size() ? names[code] : std::string_view("?");
}

// The enumerator with this exact (case-sensitive) name.
template <class E>
std::optional<E> parse_variant_name(std::string_view name) {
  auto names = variant_names(E{});
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The index is the code: "Double" is found at 2, which is Underline::Double.
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace cell

// The text forms in the dynamic value tree: the variant names.
template <>
struct dynamic_value::EnumNames<cell::Intensity> {
  static constexpr std::string_view type_name = "Intensity";
  static constexpr std::string_view names[] = {"Normal", "Bold", "Half"};
};
template <>
struct dynamic_value::EnumNames<cell::Underline> {
  static constexpr std::string_view type_name = "Underline";
  static constexpr std::string_view names[] = {"None", "Single", "Double", "Curly", "Dotted", "Dashed"};
};
template <>
struct dynamic_value::EnumNames<cell::Blink> {
  static constexpr std::string_view type_name = "Blink";
  static constexpr std::string_view names[] = {"None", "Slow", "Rapid"};
};
template <>
struct dynamic_value::EnumNames<cell::SemanticType> {
  static constexpr std::string_view type_name = "SemanticType";
  static constexpr std::string_view names[] = {"Output", "Input", "Prompt"};
};
