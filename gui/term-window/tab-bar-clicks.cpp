// The tab bar under the mouse. A left press acts: a tab becomes active, a
// close button closes its tab, the new-tab button runs "new-tab-button-click"
// (whose default spawns a tab), the window buttons hide, maximize or restore,
// and close the window, and the empty bar moves the window (a double click
// maximizes it when the bar holds the window buttons). A right press on a tab
// opens the tab navigator, a middle press closes it; both reach the new-tab
// button's event too. The wheel over the bar steps through the tabs.

#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-config/term-config.h"
#include "mux/tmux/tab-close.h"

namespace gui::term_window {

namespace {

using ui_items::TabBarItem;
using ui_items::UIItemType;

std::optional<mux::TabId> tab_id_at(mux::Mux& mux, mux::WindowId window, std::size_t idx) {
  auto w = mux.get_window(window);
  if (!w) return std::nullopt;
  const auto& tabs = (*w)->tabs();
  if (idx >= tabs.size()) return std::nullopt;
  return tabs[idx]->tab_id();
}

}  // namespace

void TermWindow::close_specific_tab(std::size_t idx) {
  auto mux = mux::Mux::try_get();
  if (!mux) return;
  auto id = tab_id_at(*mux, mux_window_id_, idx);
  if (!id) return;
  logging::debug(kTermWindowLogTarget, "Should close tab {}", idx);
  auto tab = mux->get_tab(*id);
  if (tab && mux::tab_close_needs_asking(*tab, /*tab*/ 0)) {
    // A question already open over the tab is not asked twice.
    if (const TabState* state = views_.find_tab(*id); state && state->overlay) return;
    (void)activate_tab(static_cast<std::int64_t>(idx));
    confirm_close_tab(tab);
    return;
  }
  mux::close_tab(*mux, *id);
  update_title_impl();
  invalidate();
}

void TermWindow::mouse_event_tab_bar(const UIItemType& type, const window::MouseEvent& event) {
  using Type = window::MouseEventKind::Type;
  using window::MousePress;
  const bool empty_area = type.kind == UIItemType::Kind::TabBar &&
                          (type.tab_bar.kind == TabBarItem::Kind::None ||
                           type.tab_bar.kind == TabBarItem::Kind::LeftStatus ||
                           type.tab_bar.kind == TabBarItem::Kind::RightStatus);
  if (event.kind.type == Type::Press) {
    if (type.kind == UIItemType::Kind::CloseTab) {
      if (event.kind.button == MousePress::Left) close_specific_tab(type.tab_idx);
    } else if (event.kind.button == MousePress::Left) {
      tab_bar_left_press(type.tab_bar, event);
    } else if (type.tab_bar.kind == TabBarItem::Kind::NewTabButton) {
      new_tab_button_click(event.kind.button);
    } else if (type.tab_bar.kind == TabBarItem::Kind::Tab) {
      if (event.kind.button == MousePress::Middle) {
        close_specific_tab(type.tab_bar.tab_idx);
      } else if (auto pane = get_active_pane_or_overlay()) {
        (void)perform_key_assignment(pane, config::KeyAssignment::Kind::ShowTabNavigator);
      }
    }
  } else if (event.kind.type == Type::Move && empty_area) {
    // Where a compositor-driven move starts from, should a press begin one.
    if (window_) window_->set_drag_start_position({event.screen_coords.x, event.screen_coords.y});
  } else if (event.kind.type == Type::VertWheel && config_->mouse_wheel_scrolls_tabs &&
             event.kind.steps != 0) {
    (void)activate_tab_relative(event.kind.steps > 0 ? -1 : 1, true);
  }
  set_mouse_cursor(window::MouseCursor::Default);
}

void TermWindow::tab_bar_left_press(const TabBarItem& item, const window::MouseEvent& event) {
  const bool maximized =
      window_state_.intersects(window::WindowState::MAXIMIZED | window::WindowState::FULL_SCREEN);
  switch (item.kind) {
    case TabBarItem::Kind::None:
    case TabBarItem::Kind::LeftStatus:
    case TabBarItem::Kind::RightStatus: {
      // The empty bar is the title bar of a window without one.
      if (!window_) break;
      using Flags = input_types::WindowDecorationFlags;
      const auto& click = input_.mouse_input.last_click;
      if (config_->window_decorations == (Flags::INTEGRATED_BUTTONS | Flags::RESIZE) && click &&
          click->streak == 2) {
        if (maximized) {
          window_->restore();
        } else {
          window_->maximize();
        }
      }
      if (!maximized) input_.mouse_input.window_drag_position = event;
      window_->request_drag_move();
      break;
    }
    case TabBarItem::Kind::Tab:
      if (auto done = activate_tab(static_cast<std::int64_t>(item.tab_idx)); !done) {
        logging::error(kTermWindowLogTarget, "activating tab {}: {}", item.tab_idx,
                       done.error().to_string());
      }
      break;
    case TabBarItem::Kind::NewTabButton:
      new_tab_button_click(event.kind.button);
      break;
    case TabBarItem::Kind::WindowButton:
      if (!window_) break;
      switch (item.button) {
        case input_types::IntegratedTitleButton::Hide:
          window_->hide();
          break;
        case input_types::IntegratedTitleButton::Maximize:
          if (maximized) {
            window_->restore();
          } else {
            window_->maximize();
          }
          break;
        case input_types::IntegratedTitleButton::Close:
          close_requested();
          break;
      }
      break;
  }
}

void TermWindow::tab_bar_mouse_left() {
  tab_bar_.mouse.reset();
  if (input_.mouse_input.last_ui_item) {
    input_.mouse_input.last_ui_item.reset();
    update_title_impl();
    invalidate();
  }
}

}  // namespace gui::term_window
