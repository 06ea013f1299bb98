#pragma once

// The tab bar of a window as one line of cells with the columns of each
// item: room for native window buttons, the left status, one title per
// tab, the new-tab button, the right status and the integrated window
// buttons. The retro bar draws the line itself; the fancy bar turns each
// entry into a box-model element; mouse handling hit-tests the entries.
// Built anew whenever titles, tabs, status texts or the hovered column may
// have changed; a window repaints only when the new state differs.
//
//   auto state = TabBarState::build(inputs);
//   if (state != previous) repaint();

#include <optional>
#include <string_view>
#include <vector>

#include "config/schema/config.h"
#include "gui/repaint/next-frame.h"
#include "gui/tab-bar/status-text.h"
#include "gui/tab-bar/tab-bar-colors.h"
#include "gui/tab-bar/tab-title.h"
#include "gui/ui-items/ui-item.h"
#include "surface/line/line.h"

namespace gui::tab_bar {

using ui_items::TabBarItem;

struct TabBarEntry {
  // The item's text as parsed: a tab's whole title before it was cut, the
  // right status before its left end was cut.
  surface::Line title;
  TabBarItem item;
  std::size_t x = 0;      // first column
  std::size_t width = 0;  // columns; for the right status, the room it has
  friend bool operator==(const TabBarEntry&, const TabBarEntry&) = default;
};

struct TabBarInputs {
  std::size_t title_width = 0;  // the window's width in cells
  std::optional<std::size_t> mouse_x;  // the column under the pointer while it is over the bar
  std::span<const TabInformation> tabs;
  std::span<const PaneInformation> panes;
  const std::optional<config::TabBarColors>& colors;
  const config::Config& config;
  std::string_view left_status;
  std::string_view right_status;
  const FormatTabTitle& format_tab_title;
  repaint::Instant now;
};

struct TabBarState {
  surface::Line line{0};
  std::vector<TabBarEntry> items;
  // While a title is animated: the next 100 ms step, when the bar is to be
  // built again.
  std::optional<repaint::Instant> next_update;

  // One blank cell and a single None entry: what a window shows before its
  // first build.
  static TabBarState default_state();
  static TabBarState build(const TabBarInputs& inputs);

  friend bool operator==(const TabBarState&, const TabBarState&) = default;
};

// Appends the integrated window buttons at column `x`, moving it on.
void push_window_buttons(std::optional<std::size_t> mouse_x, std::size_t& x, const config::Config& config,
                         std::vector<TabBarEntry>& items, CellRow& line,
                         const ResolvedTabBarColors& colors);

}  // namespace gui::tab_bar
