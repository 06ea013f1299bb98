/*
 * Lays the bar out from left to right with a running column x: each part appends its cells to the
 * line, records an entry with its start and width, and moves x on. Up to the right status, x
 * equals the length of the line. Titles are computed twice, first to measure them and then with
 * the final width limit and hover state. The right status and buttons on the right are placed from
 * the right edge, after the other parts have taken their columns.
 */
#include "gui/tab-bar/tab-bar-state.h"

#include <cstdlib>
#include <limits>

#include "cell/unicode-width.h"
#include "lua-api/vantile-funcs/escape-rendering.h"
#include "gui/tab-bar/log-targets.h"
#include "logging/log.h"

namespace gui::tab_bar {

namespace {

using input_types::IntegratedTitleButton;
using input_types::IntegratedTitleButtonAlignment;
using input_types::IntegratedTitleButtonStyle;

bool has_integrated_buttons(const config::Config& config) {
  return config.window_decorations.contains(input_types::WindowDecorationFlags::INTEGRATED_BUTTONS);
}

// The range is half open: at x 10 with width 3, columns 10, 11 and 12 hit and 13 does not. Without
// a pointer, or with width 0, nothing hits.
bool hovering(std::optional<std::size_t> mouse_x, std::size_t x, std::size_t width) {
  return mouse_x && x <= *mouse_x && *mouse_x < x + width;
}

void append(CellRow& line, const CellRow& part) { line.insert(line.end(), part.begin(), part.end()); }

// The two texts may differ in width, so callers must measure the one they mean.
struct ButtonTexts {
  CellRow normal, hover;
};

ButtonTexts button_texts(const config::TabBarStyle& style, IntegratedTitleButton kind,
                         const cell::CellAttributes& normal, const cell::CellAttributes& hover) {
  switch (kind) {
    case IntegratedTitleButton::Hide:
      return {status_text_row(style.window_hide, normal), status_text_row(style.window_hide_hover, hover)};
    case IntegratedTitleButton::Maximize:
      return {status_text_row(style.window_maximize, normal),
              status_text_row(style.window_maximize_hover, hover)};
    case IntegratedTitleButton::Close:
      break;
  }
  return {status_text_row(style.window_close, normal), status_text_row(style.window_close_hover, hover)};
}

}  // namespace

TabBarState TabBarState::default_state() {
  TabBarState state;
  state.line = line_from_cells(std::vector<cell::Cell>{cell::Cell::blank()});
  state.items.push_back({parse_status_text(" ", {}), TabBarItem::none(), 1, 1});
  return state;
}

// The hit test uses the width of the hover text, while x moves on by the width of the text chosen.
// With a hover text of 3 cells at x 20, columns 20 to 22 select it, and the next button starts at
// 23. Attributes stay default for the fancy bar, which does not use the retro cell colours.
void push_window_buttons(std::optional<std::size_t> mouse_x, std::size_t& x, const config::Config& config,
                         std::vector<TabBarEntry>& items, CellRow& line,
                         const ResolvedTabBarColors& colors) {
  cell::CellAttributes normal, hover;
  if (!config.use_fancy_tab_bar) {
    normal = config::cell_attributes_from_style(colors.new_tab);
    hover = config::cell_attributes_from_style(colors.new_tab_hover);
  }
  for (IntegratedTitleButton kind : config.integrated_title_buttons) {
    const ButtonTexts texts = button_texts(config.tab_bar_style, kind, normal, hover);
    const CellRow& button = hovering(mouse_x, x, texts.hover.size()) ? texts.hover : texts.normal;
    append(line, button);
    items.push_back({line_from_cells(button), TabBarItem::window_button(kind), x, button.size()});
    x += button.size();
  }
}

TabBarState TabBarState::build(const TabBarInputs& in) {
  const config::Config& config = in.config;
  const bool fancy = config.use_fancy_tab_bar;
  const bool buttons = has_integrated_buttons(config);
  const IntegratedTitleButtonStyle button_style = config.integrated_title_button_style;
  const ResolvedTabBarColors colors = ResolvedTabBarColors::from(in.colors);
  std::size_t title_width = in.title_width;

  cell::CellAttributes active, inactive, inactive_hover, new_tab_attrs, new_tab_hover_attrs;
  if (!fancy) {
    active = config::cell_attributes_from_style(colors.active_tab);
    inactive = config::cell_attributes_from_style(colors.inactive_tab);
    inactive_hover = config::cell_attributes_from_style(colors.inactive_tab_hover);
    new_tab_attrs = config::cell_attributes_from_style(colors.new_tab);
    new_tab_hover_attrs = config::cell_attributes_from_style(colors.new_tab_hover);
  }
  const CellRow new_tab = status_text_row(config.tab_bar_style.new_tab, new_tab_attrs);
  const CellRow new_tab_hover = status_text_row(config.tab_bar_style.new_tab_hover, new_tab_hover_attrs);

  std::vector<TabTitleText> titles;
  std::size_t active_tab_no = 0;
  if (config.show_tabs_in_tab_bar) {
    for (const TabInformation& tab : in.tabs) {
      // First pass, for measuring only: no hover and the configured maximum width. A hook is
      // therefore called twice for each tab in one build.
      titles.push_back(compute_tab_title(
          {tab, in.tabs, in.panes, config, false, config.tab_max_width}, in.format_tab_title, in.now));
      // The second pass compares this with a position in in.tabs, so tab_index has to match that
      // position. If no tab is active, 0 remains and the first tab is drawn as the active one.
      if (tab.is_active) active_tab_no = tab.tab_index;
    }
  }

  const std::size_t n = titles.size();
  std::size_t titles_len = 0;
  for (const TabTitleText& t : titles) titles_len += t.len;
  // One column per gap between tabs, plus the new-tab button. With 80 columns, 4 tabs and a button
  // of 3 cells, 3 + 3 = 6 are reserved and 74 are available. Titles of 100 cells in total then get
  // 74 / 4 = 18 each, while titles of 70 cells are not shortened here. The test for n == 0
  // prevents a division by zero, and the comparison before the subtraction prevents unsigned
  // wraparound.
  const std::size_t reserved = (n > 0 ? n - 1 : 0) + new_tab.size();
  const std::size_t available = title_width > reserved ? title_width - reserved : 0;
  std::size_t tab_width_max = (fancy || available >= titles_len || n == 0)
                                  ? std::numeric_limits<std::size_t>::max()
                                  : available / n;
  tab_width_max = std::min(tab_width_max, config.tab_max_width);

  CellRow line;
  std::vector<TabBarEntry> items;
  std::size_t x = 0;
  const cell::Cell bar_cell = colors.bar_cell();
  const cell::CellAttributes& bar_attrs = bar_cell.attrs();

  // Ten bar cells stay free for the native buttons and get no entry. The fancy bar makes its own
  // room, so it is left out here.
  if (buttons && button_style == IntegratedTitleButtonStyle::MacOsNative && !fancy &&
      !config.tab_bar_at_bottom) {
    line.insert(line.begin(), 10, bar_cell);
    x = 10;
  }
  if (buttons && button_style != IntegratedTitleButtonStyle::MacOsNative &&
      config.integrated_title_button_alignment == IntegratedTitleButtonAlignment::Left) {
    push_window_buttons(in.mouse_x, x, config, items, line, colors);
  }

  const CellRow left_status = status_text_row(in.left_status, bar_attrs);
  if (!left_status.empty()) {
    items.push_back({line_from_cells(left_status), TabBarItem::left_status(), x, left_status.size()});
    append(line, left_status);
    x += left_status.size();
  }

  bool animated = false;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const bool is_active = i == active_tab_no;
    // Hover is an input of the title, so it must be known before the final title exists; the
    // measured length, cut to the limit, stands for the tab's width.
    const bool hover = !is_active && hovering(in.mouse_x, x, std::min(titles[i].len, tab_width_max));
    const TabTitleText title = compute_tab_title(
        {in.tabs[i], in.tabs, in.panes, config, hover, tab_width_max}, in.format_tab_title, in.now);
    auto escaped = lua_api::vantile_funcs::format_as_escapes(title.items);
    if (!escaped) {
      // These items were formatted before this step.
      logging::error(kTabBarLogTarget, "already parsed ok above: {}", escaped.error().to_string());
      std::abort();
    }
    const cell::CellAttributes& attrs =
        fancy ? cell::CellAttributes() : (is_active ? active : (hover ? inactive_hover : inactive));
    CellRow tab_line = status_text_row(*escaped, attrs);
    // Taken before the cut: a title of 25 cells with a limit of 18 keeps all 25 in the entry, but
    // its width and its share of the line are 18.
    const surface::Line full = line_from_cells(tab_line);
    if (tab_line.size() > tab_width_max) tab_line.resize(tab_width_max);
    items.push_back({full, TabBarItem::tab(i, is_active), x, tab_line.size()});
    append(line, tab_line);
    x += tab_line.size();
    animated = animated || title.animated;
  }

  if (config.show_new_tab_button_in_tab_bar) {
    const CellRow& button = hovering(in.mouse_x, x, new_tab_hover.size()) ? new_tab_hover : new_tab;
    append(line, button);
    items.push_back({line_from_cells(button), TabBarItem::new_tab_button(), x, button.size()});
    x += button.size();
  }

  const bool right_buttons = buttons && button_style != IntegratedTitleButtonStyle::MacOsNative &&
                             config.integrated_title_button_alignment == IntegratedTitleButtonAlignment::Right;
  if (right_buttons) {
    std::size_t reserve = 0;
    for (IntegratedTitleButton kind : config.integrated_title_buttons) {
      const ButtonTexts texts = button_texts(config.tab_bar_style, kind, {}, {});
      // Reserving the wider of the two texts keeps the buttons' start in place when hovering
      // changes their width. Only sizes matter here, so the attributes are empty.
      reserve += std::max(texts.normal.size(), texts.hover.size());
    }
    title_width = title_width > reserve ? title_width - reserve : 0;
  }

  const std::size_t space = title_width > x ? title_width - x : 0;
  CellRow right_status = status_text_row(in.right_status, bar_attrs);
  // This entry exists even for an empty status, unlike the left one, and is made before the cut
  // below.
  items.push_back({line_from_cells(right_status), TabBarItem::right_status(), x, space});
  if (right_status.size() > space) {
    // The end of the status is kept: with 20 columns of space and 25 cells, the first 5 are
    // dropped.
    right_status.erase(right_status.begin(),
                       right_status.begin() + static_cast<std::ptrdiff_t>(right_status.size() - space));
  }
  append(line, right_status);
  if (line.size() < title_width) {
    // The filler goes in front of the right status and pushes it to the right edge. With x 60, a
    // status of 12 cells and a width of 80, 8 bar cells fill columns 60 to 67 and the status takes
    // 68 to 79.
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(std::min(x, line.size())),
                title_width - line.size(), bar_cell);
  }

  if (right_buttons) {
    // title_width was reduced by the reserve above, so the buttons start where the right status
    // ends.
    x = title_width;
    push_window_buttons(in.mouse_x, x, config, items, line, colors);
  }

  TabBarState state;
  state.line = line_from_cells(line);
  state.items = std::move(items);
  if (animated) {
    const repaint::Instant epoch = animation_epoch();
    const auto step = std::chrono::nanoseconds(100'000'000);
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(in.now - epoch);
    // The next whole step strictly after now: 250 ms after the epoch gives 300 ms, and exactly 300
    // ms gives 400 ms. Builds within one step get the same value, so it does not make their states
    // differ.
    state.next_update = epoch + (since / step + 1) * step;
  }
  return state;
}

}  // namespace gui::tab_bar
