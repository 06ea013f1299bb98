#pragma once

// Where the terminal content sits in its window: the space kept free on each
// side (`window_padding`) and the alignment of the content in the space that
// is left (`window_content_alignment`).

#include <cstdint>

#include "config/types/dimension.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"

namespace config {

enum class HorizontalWindowContentAlignment : std::uint8_t { Left, Center, Right };
enum class VerticalWindowContentAlignment : std::uint8_t { Top, Center, Bottom };

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::HorizontalWindowContentAlignment> {
  static constexpr std::string_view type_name = "HorizontalWindowContentAlignment";
  static constexpr std::string_view names[] = {"Left", "Center", "Right"};
};
template <>
struct dynamic_value::EnumNames<config::VerticalWindowContentAlignment> {
  static constexpr std::string_view type_name = "VerticalWindowContentAlignment";
  static constexpr std::string_view names[] = {"Top", "Center", "Bottom"};
};

namespace config {

struct WindowPadding {
  Dimension left = Dimension::cells(1);
  Dimension top = Dimension::cells(0.5);
  Dimension right = Dimension::cells(1);
  Dimension bottom = Dimension::cells(0.5);

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record(
        "WindowPadding", field("left", &WindowPadding::left), field("top", &WindowPadding::top),
        field("right", &WindowPadding::right), field("bottom", &WindowPadding::bottom));
  }

  friend bool operator==(const WindowPadding&, const WindowPadding&) = default;
};

// Given as a table, both fields are required; the option's own default
// (left, top) applies only when the option is left out.
struct WindowContentAlignment {
  HorizontalWindowContentAlignment horizontal = HorizontalWindowContentAlignment::Left;
  VerticalWindowContentAlignment vertical = VerticalWindowContentAlignment::Top;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record(
        "WindowContentAlignment",
        field("horizontal", &WindowContentAlignment::horizontal).required(),
        field("vertical", &WindowContentAlignment::vertical).required());
  }

  friend bool operator==(const WindowContentAlignment&, const WindowContentAlignment&) = default;
};

}  // namespace config
