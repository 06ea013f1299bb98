#pragma once

// One entry of the tab bar state as a box-model element of the fancy tab
// bar: its title split into runs of equal colours, dressed by kind: a
// status area, a tab with rounded corners on the bar's outer side, a hover
// state and an edge between inactive tabs, the new-tab button's plus sign,
// or an integrated window button in the Windows or Gnome style. A title
// whose first cell carries explicit colours keeps them for its tab.

#include <memory>

#include "config/schema/config.h"
#include "font/loaded/loaded-font.h"
#include "gui/box-model/element.h"
#include "gui/render/render-metrics.h"
#include "gui/tab-bar/tab-bar-colors.h"
#include "gui/tab-bar/tab-bar-state.h"
#include "term/terminal/color-palette.h"
#include "window/common/window-event.h"

namespace gui::tab_bar {

struct FancyItemInputs {
  std::shared_ptr<font::loaded::LoadedFont> font;
  const term::ColorPalette& palette;
  const ResolvedTabBarColors& colors;
  const config::Config& config;
  window::WindowState window_state;
  box_model::ElementColors bar_colors;
  render::RenderMetrics metrics;  // of the title font
  bool at_top = true;
};

box_model::Element fancy_tab_item_element(const FancyItemInputs& inputs, const TabBarEntry& entry);

// sRGB to the linear light of elements.
color::LinearRgba linear(const color::SrgbaTuple& c);

// The colour the integrated buttons draw their glyphs in: the configured
// one, or black on a light title bar and white on a dark one.
color::LinearRgba window_button_glyph_color(const config::Config& config);

}  // namespace gui::tab_bar
