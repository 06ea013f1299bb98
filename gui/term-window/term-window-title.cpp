// The OS window's title and the status timer: after the tab bar is rebuilt,
// the title comes from the "format-window-title" handler or the built-in
// rule, the tab bar's visibility is checked against the number of tabs (a
// change re-lays out the window through the configuration rebuild), and the
// status timer is armed when none is pending. The panes' titles are followed
// between passes: a foreground program that changes runs the pass.

#include "config/schema/dynamic-form-cache.h"
#include "executor/schedule/spawn.h"
#include "gui/lifecycle/window-title.h"
#include "gui/term-window/term-window.h"
#include "lua-support/main-thread.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::term_window {

namespace {

// Handlers get the whole configuration; its dynamic form is made once per
// generation.
config::DynamicFormCache& config_forms() {
  static config::DynamicFormCache* cache = new config::DynamicFormCache();
  return *cache;
}

}  // namespace

void TermWindow::update_window_title() {
  auto mux = mux::Mux::try_get();
  if (!mux) return;
  lifecycle::TitleSnapshot snapshot;
  std::size_t tab_count = 0;
  {
    auto window = mux->get_window(mux_window_id_);
    if (!window) return;
    const auto tabs = (*window)->tabs();
    const std::size_t active = (*window)->get_active_idx();
    const std::optional<std::size_t> last_active = (*window)->get_last_active_idx();
    tab_count = tabs.size();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      lifecycle::TabInformation info;
      info.tab_id = tabs[i]->tab_id();
      info.tab_index = i;
      info.is_active = i == active;
      info.is_last_active = last_active == i;
      info.window_id = mux_window_id_;
      info.tab_title = tabs[i]->get_title();
      std::vector<mux::PositionedPane> positioned = tabs[i]->iter_panes();
      for (const auto& p : lifecycle::pane_information(positioned)) {
        if (p.is_active) info.active_pane = p;
      }
      if (info.is_active) {
        // The panes drawn: an overlay in place of the pane it covers.
        if (const TabState* t = views_.find_tab(info.tab_id); t && t->overlay && t->overlay->pane) {
          mux::PositionedPane whole;
          whole.is_active = true;
          const auto size = tabs[i]->get_size();
          whole.width = size.cols;
          whole.height = size.rows;
          whole.pixel_width = size.pixel_width;
          whole.pixel_height = size.pixel_height;
          whole.pane = t->overlay->pane;
          positioned = {whole};
        } else {
          for (auto& p : positioned) {
            if (!p.pane) continue;
            if (const PaneState* s = views_.find_pane(p.pane->pane_id()); s && s->overlay && s->overlay->pane) {
              p.pane = s->overlay->pane;
            }
          }
        }
        snapshot.panes = lifecycle::pane_information(positioned);
        if (const auto* drawn = snapshot.active_pane()) info.active_pane = *drawn;
      }
      snapshot.tabs.push_back(std::move(info));
    }
  }
  if (tab_count == 0) return;

  auto form = config_forms().get(config_.generation, *config_);
  std::string title = lua_support::with_lua_config_on_main_thread(
      [&](const lua_support::LuaContext& lua) {
        return lifecycle::format_window_title(lua, snapshot, *form);
      });
  if (!window_) return;
  if (title != titles_.window_title) {
    window_->set_title(title);
    titles_.window_title = std::move(title);
  }
  const bool show = tab_count == 1
                        ? config_->enable_tab_bar && !config_->hide_tab_bar_if_only_one_tab
                        : config_->enable_tab_bar;
  if (show != tab_bar_.shown) config_was_reloaded();
  schedule_next_status_update();
  arm_title_watch();
}

void TermWindow::follow_pane_titles() {
  auto mux = mux::Mux::try_get();
  if (!mux) return;
  std::vector<std::string> titles;
  {
    auto window = mux->get_window(mux_window_id_);
    if (!window) return;
    for (const auto& tab : (*window)->tabs()) {
      titles.push_back(tab->get_title());
      for (const auto& positioned : tab->iter_panes()) {
        if (positioned.pane) titles.push_back(positioned.pane->get_title());
      }
    }
  }
  if (titles_.watch.changed(std::move(titles))) update_title_impl();
  arm_title_watch();
}

void TermWindow::arm_title_watch() {
  if (!window_) return;
  if (auto at = titles_.watch.arm(lifecycle::TitleWatch::Clock::now())) {
    executor::spawn(lifecycle::title_watch_timer(*window_, *at)).detach();
  }
}

void TermWindow::schedule_next_status_update() {
  if (!window_) return;
  if (auto at = titles_.status_schedule.arm(lifecycle::StatusClock::now(), config_->status_update_interval)) {
    executor::spawn(lifecycle::status_update_timer(*window_, *at)).detach();
  }
}

}  // namespace gui::term_window
