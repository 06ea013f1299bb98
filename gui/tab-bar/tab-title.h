#pragma once

// The title of one tab in the tab bar: what the "format-tab-title" hook
// returns, or the built-in title: the tab's index, a progress glyph of its
// active pane (a braille spinner, stepping every 100 ms, while the progress
// is indeterminate) and the tab's or pane's title, padded to five cells in
// the retro style. Titles that programs set are shown as text: control
// characters in them are dropped, so they cannot style the bar.
//
//   auto title = compute_tab_title(request, hook, now);
//   title.items   // format items; title.len: their width in cells

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/schema/config.h"
#include "errors/error.h"
#include "gui/repaint/next-frame.h"
#include "lua-api/vantile-funcs/format-item.h"
#include "mux/pane/pane-types.h"
#include "term/terminal/alerts.h"

namespace gui::tab_bar {

using lua_api::vantile_funcs::FormatItem;

struct PaneInformation {
  mux::PaneId pane_id = 0;
  std::string title;
  term::Progress progress;
};

struct TabInformation {
  mux::TabId tab_id = 0;
  std::size_t tab_index = 0;
  bool is_active = false;
  std::string tab_title;
  std::optional<PaneInformation> active_pane;
};

struct TabTitleText {
  std::vector<FormatItem> items;
  std::size_t len = 0;    // display width of all items, in cells
  bool animated = false;  // the title changes by itself with time
};

struct TabTitleRequest {
  const TabInformation& tab;
  std::span<const TabInformation> tabs;
  std::span<const PaneInformation> panes;
  const config::Config& config;
  bool hover = false;
  std::size_t max_width = 0;
};

// The seam of the "format-tab-title" event: items to show, none for the
// built-in title, or an error (logged; the built-in title is shown).
using FormatTabTitle =
    std::function<errors::Result<std::optional<std::vector<FormatItem>>>(const TabTitleRequest&)>;

TabTitleText compute_tab_title(const TabTitleRequest& request, const FormatTabTitle& hook,
                               repaint::Instant now);

// The process's animation epoch, taken on first use.
repaint::Instant animation_epoch();

// The progress glyph for `percent`: U+F0130 below 6, then eight steps up to U+F0AA5.
char32_t progress_glyph(std::uint8_t percent);

// The spinner of `tab_id` after `elapsed` since the epoch: a braille cell
// whose dots follow the tab's own pattern, one step per 100 ms.
char32_t spinner_glyph(mux::TabId tab_id, std::chrono::nanoseconds elapsed);

}  // namespace gui::tab_bar
