#pragma once

// The window around the terminal: the title bar and border colours and the
// title font (`window_frame`), the texts of the tab bar's buttons
// (`tab_bar_style`) and the colour of the title buttons the window draws
// itself (`integrated_title_button_color`).

#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "config/appearance/rgba-color.h"
#include "config/appearance/text-style.h"
#include "config/types/dimension.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/record-schema.h"

namespace config {

struct WindowFrameConfig {
  RgbaColor inactive_titlebar_bg{{0.2f, 0.2f, 0.2f, 1.0f}};
  RgbaColor active_titlebar_bg{{0.2f, 0.2f, 0.2f, 1.0f}};
  RgbaColor inactive_titlebar_fg{{0.8f, 0.8f, 0.8f, 1.0f}};
  RgbaColor active_titlebar_fg{{1.0f, 1.0f, 1.0f, 1.0f}};
  RgbaColor inactive_titlebar_border_bottom{{43.0f / 255.0f, 32.0f / 255.0f, 66.0f / 255.0f, 1.0f}};
  RgbaColor active_titlebar_border_bottom{{43.0f / 255.0f, 32.0f / 255.0f, 66.0f / 255.0f, 1.0f}};
  RgbaColor button_fg{{0.8f, 0.8f, 0.8f, 1.0f}};
  RgbaColor button_bg{{0.2f, 0.2f, 0.2f, 1.0f}};
  RgbaColor button_hover_fg{{1.0f, 1.0f, 1.0f, 1.0f}};
  RgbaColor button_hover_bg{{31.0f / 255.0f, 31.0f / 255.0f, 31.0f / 255.0f, 1.0f}};
  // The title font; absent: the font stack uses Roboto Bold.
  std::optional<TextStyle> font;
  // In points; absent: 12.
  std::optional<double> font_size;
  Dimension border_left_width = Dimension::pixels(0);
  Dimension border_right_width = Dimension::pixels(0);
  Dimension border_top_height = Dimension::pixels(0);
  Dimension border_bottom_height = Dimension::pixels(0);
  std::optional<RgbaColor> border_left_color;
  std::optional<RgbaColor> border_right_color;
  std::optional<RgbaColor> border_top_color;
  std::optional<RgbaColor> border_bottom_color;

  static constexpr auto schema() {
    using dynamic_value::field;
    using W = WindowFrameConfig;
    return dynamic_value::record(
        "WindowFrameConfig", field("inactive_titlebar_bg", &W::inactive_titlebar_bg),
        field("active_titlebar_bg", &W::active_titlebar_bg),
        field("inactive_titlebar_fg", &W::inactive_titlebar_fg),
        field("active_titlebar_fg", &W::active_titlebar_fg),
        field("inactive_titlebar_border_bottom", &W::inactive_titlebar_border_bottom),
        field("active_titlebar_border_bottom", &W::active_titlebar_border_bottom),
        field("button_fg", &W::button_fg), field("button_bg", &W::button_bg),
        field("button_hover_fg", &W::button_hover_fg),
        field("button_hover_bg", &W::button_hover_bg), field("font", &W::font),
        field("font_size", &W::font_size), field("border_left_width", &W::border_left_width),
        field("border_right_width", &W::border_right_width),
        field("border_top_height", &W::border_top_height),
        field("border_bottom_height", &W::border_bottom_height),
        field("border_left_color", &W::border_left_color),
        field("border_right_color", &W::border_right_color),
        field("border_top_color", &W::border_top_color),
        field("border_bottom_color", &W::border_bottom_color));
  }

  friend bool operator==(const WindowFrameConfig&, const WindowFrameConfig&) = default;
};

// What the tab bar draws for its buttons, normally and under the pointer.
struct TabBarStyle {
  std::string new_tab = " + ";
  std::string new_tab_hover = " + ";
  std::string window_hide = " . ";
  std::string window_hide_hover = " . ";
  std::string window_maximize = " - ";
  std::string window_maximize_hover = " - ";
  std::string window_close = " X ";
  std::string window_close_hover = " X ";

  static constexpr auto schema() {
    using dynamic_value::field;
    using S = TabBarStyle;
    return dynamic_value::record(
        "TabBarStyle", field("new_tab", &S::new_tab), field("new_tab_hover", &S::new_tab_hover),
        field("window_hide", &S::window_hide), field("window_hide_hover", &S::window_hide_hover),
        field("window_maximize", &S::window_maximize),
        field("window_maximize_hover", &S::window_maximize_hover),
        field("window_close", &S::window_close),
        field("window_close_hover", &S::window_close_hover));
  }

  friend bool operator==(const TabBarStyle&, const TabBarStyle&) = default;
};

// The colour of the title buttons the window draws: chosen by the renderer
// (Auto) or fixed. Configured as "auto" in any letter case or a colour
// text; written as "Auto" or {Custom = colour}, which is also read.
class IntegratedTitleButtonColor {
 public:
  IntegratedTitleButtonColor() = default;  // Auto
  static IntegratedTitleButtonColor custom(RgbaColor color) {
    IntegratedTitleButtonColor out;
    out.custom_ = color;
    return out;
  }

  bool is_auto() const { return !custom_; }
  // The colour of Custom, else nullptr.
  const RgbaColor* custom_color() const { return custom_ ? &*custom_ : nullptr; }

  static std::expected<IntegratedTitleButtonColor, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Auto, Custom(RgbaColor { ... })
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const IntegratedTitleButtonColor&,
                         const IntegratedTitleButtonColor&) = default;

 private:
  std::optional<RgbaColor> custom_;
};

}  // namespace config
