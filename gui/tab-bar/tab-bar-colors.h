#pragma once

// The tab bar's colours with every entry present: a configured entry, or
// the built-in one (active tab #c0c0c0 on black, inactive tabs and the
// new-tab button #808080 on #333333, their hover state italic #909090 on
// #1f1f1f, the bar #333333, the edge between fancy tabs #575757).

#include <optional>

#include "cell/cell-attributes.h"
#include "cell/cell.h"
#include "config/appearance/tab-bar-colors.h"

namespace gui::tab_bar {

struct ResolvedTabBarColors {
  config::TabBarColor active_tab;
  config::TabBarColor inactive_tab;
  config::TabBarColor inactive_tab_hover;
  config::TabBarColor new_tab;
  config::TabBarColor new_tab_hover;
  color::SrgbaTuple background;
  color::SrgbaTuple inactive_tab_edge;

  static ResolvedTabBarColors from(const std::optional<config::TabBarColors>& colors);

  // A space with default attributes on the bar's background.
  cell::Cell bar_cell() const;
};

}  // namespace gui::tab_bar
