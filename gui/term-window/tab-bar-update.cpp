// Building the window's tab bar state from its multiplexer window: one
// record per tab (its title, its active pane's title and progress), the
// status texts, the column under the pointer while it is over the bar.
// The built-in titles are used: the "format-tab-title" hook is handed in
// through the window's `TitleAndStatus`, which the Lua GUI API sets.

#include "gui/render/saturating-cast.h"
#include "gui/term-window/term-window.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::term_window {

namespace {

std::vector<tab_bar::TabInformation> tab_information(mux::Mux& mux, mux::WindowId id) {
  std::vector<tab_bar::TabInformation> out;
  std::vector<std::shared_ptr<mux::Tab>> tabs;
  std::size_t active = 0;
  if (auto window = mux.get_window(id)) {
    tabs = (*window)->tabs();
    active = (*window)->get_active_idx();
  }
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const auto& tab = tabs[i];
    tab_bar::TabInformation info;
    info.tab_id = tab->tab_id();
    info.tab_index = i;
    info.is_active = i == active;
    info.tab_title = tab->get_title();
    if (auto pane = tab->get_active_pane()) {
      info.active_pane = tab_bar::PaneInformation{pane->pane_id(), pane->get_title(), pane->get_progress()};
    }
    out.push_back(std::move(info));
  }
  return out;
}

}  // namespace

float TermWindow::tab_bar_y() const {
  const float h = static_cast<float>(geometry_.tab_bar_height);
  if (!config_->tab_bar_at_bottom) return static_cast<float>(geometry_.border.top);
  return std::max(static_cast<float>(geometry_.dimensions.pixel_height) -
                      (h + static_cast<float>(geometry_.border.bottom)),
                  0.0f);
}

void TermWindow::update_title_impl() {
  update_tab_bar_state();
  update_window_title();
}

void TermWindow::update_tab_bar_state() {
  if (!tab_bar_.shown) return;
  auto mux = mux::Mux::try_get();
  if (!mux) return;
  const std::vector<tab_bar::TabInformation> tabs = tab_information(*mux, mux_window_id_);
  std::vector<tab_bar::PaneInformation> panes;
  for (const auto& tab : tabs) {
    if (tab.is_active && tab.active_pane) panes.push_back(*tab.active_pane);
  }
  const auto cw = std::max<std::int64_t>(geometry_.metrics.cell_size.width, 1);
  const std::size_t title_width = geometry_.dimensions.pixel_width / static_cast<std::size_t>(cw);
  std::optional<std::size_t> mouse_x;
  if (tab_bar_.mouse) {
    const float y = static_cast<float>(tab_bar_.mouse->second);
    const float top = tab_bar_y();
    if (y >= top && y < top + static_cast<float>(geometry_.tab_bar_height) && tab_bar_.mouse->first >= 0) {
      mouse_x = static_cast<std::size_t>(tab_bar_.mouse->first) / static_cast<std::size_t>(cw);
    }
  }
  const config::Config& config = *config_;
  const std::optional<config::TabBarColors> colors = config.colors ? config.colors->tab_bar : std::nullopt;
  tab_bar::TabBarInputs inputs{title_width, mouse_x,      tabs,          panes,
                               colors,      config,       titles_.left_status,  titles_.right_status,
                               titles_.format_tab_title, repaint::Clock::now()};
  if (tab_bar_.set_state(tab_bar::TabBarState::build(inputs))) invalidate();
}

}  // namespace gui::term_window
