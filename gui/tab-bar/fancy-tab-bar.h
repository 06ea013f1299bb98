#pragma once

// The fancy tab bar: the tab bar state's entries as box-model elements
// (fancy-item-element.h) in the title font, arranged into the left status,
// the tabs with their close buttons and the new-tab button, and a
// right-floated group of the right status and the window buttons, laid out
// across the window's top or bottom edge. The window keeps the computed
// tree until its tab bar changes; each frame renders it and collects its
// UI items.

#include <functional>
#include <memory>

#include "config/schema/config.h"
#include "font/loaded/loaded-font.h"
#include "gui/box-model/compute-element.h"
#include "gui/geometry/placement.h"
#include "gui/tab-bar/tab-bar-state.h"
#include "term/terminal/color-palette.h"
#include "window/common/window-event.h"

namespace gui::tab_bar {

struct FancyTabBarInputs {
  const TabBarState& state;
  std::shared_ptr<font::loaded::LoadedFont> title_font;
  const term::ColorPalette& palette;
  const config::Config& config;
  window::WindowState window_state;
  bool focused = true;
  float pixel_width = 0;
  float pixel_height = 0;
  float dpi = 96;
  float tab_bar_height = 0;
  geometry::WindowBorder border;
  shaping::GlyphSource& glyphs;
  std::function<void()> fallback_done;
};

// The RenderMetrics of the title font: whole-pixel cell, underline at
// least one pixel thick.
render::RenderMetrics title_metrics(const font::shape::FontMetrics& font);

// The bar's own colours: the title bar's, by focus.
box_model::ElementColors bar_colors(const config::Config& config, bool focused);

render::RenderResult<box_model::ComputedElement> build_fancy_tab_bar(const FancyTabBarInputs& inputs);

}  // namespace gui::tab_bar
