// The tab bar under the mouse: the pointer's position feeds hover, and a
// left press on a UI item acts: a tab becomes active, a close button closes
// its tab, the new-tab button runs "new-tab-button-click" (whose default
// spawns a tab), the window buttons hide, maximize or restore, and close
// the window. A right press on a tab opens the tab navigator, a middle press
// closes it; both reach the new-tab button's event too. Events away from the
// bar's items go on to the window's mouse input.

#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-config/term-config.h"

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
  if (tab && !tab->can_close_without_prompting(/*tab*/ 0)) {
    // A question already open over the tab is not asked twice.
    if (const TabState* state = views_.find_tab(*id); state && state->overlay) return;
    (void)activate_tab(static_cast<std::int64_t>(idx));
    confirm_close_tab(tab);
    return;
  }
  mux->remove_tab(*id);
  update_title_impl();
  invalidate();
}

bool TermWindow::tab_bar_mouse_event(const window::MouseEvent& event) {
  tab_bar_.mouse = std::make_pair(event.coords.x, event.coords.y);
  const ui_items::UIItem* item = tab_bar_.item_at(event.coords.x, event.coords.y);
  const std::optional<UIItemType> under = item ? std::optional(item->item_type) : std::nullopt;
  if (under != hovered_item_) {
    hovered_item_ = under;
    update_title_impl();
    invalidate();
  }
  if (!item) return false;
  if (event.kind.type != window::MouseEventKind::Type::Press) return true;
  const UIItemType& type = item->item_type;
  if (event.kind.button != window::MousePress::Left) {
    if (type.kind != UIItemType::Kind::TabBar) return true;
    if (type.tab_bar.kind == TabBarItem::Kind::NewTabButton) {
      new_tab_button_click(event.kind.button);
    } else if (type.tab_bar.kind == TabBarItem::Kind::Tab) {
      if (event.kind.button == window::MousePress::Middle) {
        close_specific_tab(type.tab_bar.tab_idx);
      } else if (auto pane = get_active_pane_or_overlay()) {
        (void)perform_key_assignment(pane, config::KeyAssignment::Kind::ShowTabNavigator);
      }
    }
    return true;
  }
  if (type.kind == UIItemType::Kind::CloseTab) {
    close_specific_tab(type.tab_idx);
    return true;
  }
  if (type.kind != UIItemType::Kind::TabBar) return true;
  switch (type.tab_bar.kind) {
    case TabBarItem::Kind::Tab:
      if (auto done = activate_tab(static_cast<std::int64_t>(type.tab_bar.tab_idx)); !done) {
        logging::error(kTermWindowLogTarget, "activating tab {}: {}", type.tab_bar.tab_idx,
                       done.error().to_string());
      }
      break;
    case TabBarItem::Kind::NewTabButton:
      new_tab_button_click(event.kind.button);
      break;
    case TabBarItem::Kind::WindowButton:
      if (!window_) break;
      switch (type.tab_bar.button) {
        case input_types::IntegratedTitleButton::Hide:
          window_->hide();
          break;
        case input_types::IntegratedTitleButton::Maximize:
          if (window_state_.intersects(window::WindowState::MAXIMIZED | window::WindowState::FULL_SCREEN)) {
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
    default:
      break;
  }
  return true;
}

void TermWindow::tab_bar_mouse_left() {
  tab_bar_.mouse.reset();
  if (hovered_item_) {
    hovered_item_.reset();
    update_title_impl();
    invalidate();
  }
}

}  // namespace gui::term_window
