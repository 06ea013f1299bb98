#pragma once

// The colours and text attributes of the parts of the tab bar (the
// `tab_bar` table of a palette). An absent entry leaves the choice to the
// tab bar renderer.

#include <optional>

#include "cell/attribute-enums.h"
#include "cell/cell-attributes.h"
#include "config/appearance/rgba-color.h"
#include "dynamic-value/record-schema.h"

namespace config {

// One tab or button: its colours and how its text is drawn.
struct TabBarColor {
  cell::Intensity intensity = cell::Intensity::Normal;
  cell::Underline underline = cell::Underline::None;
  bool italic = false;
  bool strikethrough = false;
  RgbaColor bg_color;
  RgbaColor fg_color;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("TabBarColor", field("intensity", &TabBarColor::intensity),
                                 field("underline", &TabBarColor::underline),
                                 field("italic", &TabBarColor::italic),
                                 field("strikethrough", &TabBarColor::strikethrough),
                                 field("bg_color", &TabBarColor::bg_color).required(),
                                 field("fg_color", &TabBarColor::fg_color).required());
  }

  friend bool operator==(const TabBarColor&, const TabBarColor&) = default;
};

struct TabBarColors {
  std::optional<RgbaColor> background;
  std::optional<TabBarColor> active_tab;
  std::optional<TabBarColor> inactive_tab;
  std::optional<TabBarColor> inactive_tab_hover;
  std::optional<TabBarColor> new_tab;
  std::optional<TabBarColor> new_tab_hover;
  std::optional<RgbaColor> inactive_tab_edge;
  std::optional<RgbaColor> inactive_tab_edge_hover;

  static constexpr auto schema() {
    using dynamic_value::field;
    using T = TabBarColors;
    return dynamic_value::record(
        "TabBarColors", field("background", &T::background), field("active_tab", &T::active_tab),
        field("inactive_tab", &T::inactive_tab),
        field("inactive_tab_hover", &T::inactive_tab_hover), field("new_tab", &T::new_tab),
        field("new_tab_hover", &T::new_tab_hover),
        field("inactive_tab_edge", &T::inactive_tab_edge),
        field("inactive_tab_edge_hover", &T::inactive_tab_edge_hover));
  }

  friend bool operator==(const TabBarColors&, const TabBarColors&) = default;
};

// Default cell attributes with the style's intensity, underline, italic and
// strikethrough, and its colours as true colours that fall back to the
// default colours.
cell::CellAttributes cell_attributes_from_style(const TabBarColor& style);

}  // namespace config
