// The multiplexer window: its tab list, the active tab after changes and
// removals, and the notifications each change sends.

#include "mux/window/window.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "errors/panic.h"
#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/options/mux-options.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux {
namespace {

std::atomic<WindowId> next_window_id{0};

}  // namespace

Window::Window(std::optional<std::string> workspace, std::optional<config::GuiPosition> position)
    : window_id_(next_window_id.fetch_add(1)), position_(std::move(position)) {
  workspace_ = workspace ? std::move(*workspace) : Mux::get()->active_workspace();
}

std::shared_ptr<Tab> Window::get_by_idx(std::size_t index) const {
  return index < tabs_.size() ? tabs_[index] : nullptr;
}

std::optional<std::size_t> Window::get_last_active_idx() const {
  return last_active_ ? idx_by_id(*last_active_) : std::nullopt;
}

std::optional<std::size_t> Window::idx_by_id(TabId id) const {
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (tabs_[i]->tab_id() == id) return i;
  }
  return std::nullopt;
}

void Window::invalidate() const {
  Mux::get()->notify(MuxNotification::WindowInvalidated{window_id_});
}

void Window::set_workspace(const std::string& workspace) {
  if (workspace == workspace_) return;
  workspace_ = workspace;
  Mux::get()->notify(MuxNotification::WindowWorkspaceChanged{window_id_});
}

void Window::set_title(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  if (auto mux = Mux::try_get()) mux->notify(MuxNotification::WindowTitleChanged{window_id_, title});
}

void Window::check_not_present(const Tab& tab) const {
  for (const auto& present : tabs_) {
    if (present->tab_id() == tab.tab_id()) {
      errors::panicf("tab already added to this window: {} == {}", present->tab_id(), tab.tab_id());
    }
  }
}

void Window::insert(std::size_t index, std::shared_ptr<Tab> tab) {
  check_not_present(*tab);
  if (index > tabs_.size()) errors::panic("Window::insert: index out of range");
  tabs_.insert(tabs_.begin() + static_cast<std::ptrdiff_t>(index), std::move(tab));
  invalidate();
}

void Window::push(std::shared_ptr<Tab> tab) {
  check_not_present(*tab);
  tabs_.push_back(std::move(tab));
  invalidate();
}

bool Window::can_close_without_prompting() {
  return std::all_of(tabs_.begin(), tabs_.end(), [](const auto& tab) {
    return tab->can_close_without_prompting(kCloseReasonWindow);
  });
}

void Window::save_and_then_set_active(std::size_t index) {
  if (index == active_) return;
  if (auto current = get_active()) {
    last_active_ = current->tab_id();
  } else {
    last_active_.reset();
  }
  set_active_without_saving(index);
}

void Window::set_active_without_saving(std::size_t index) {
  if (index >= tabs_.size()) errors::panic("assertion failed: idx < self.tabs.len()");
  if (index != active_) {
    if (auto current = get_active()) {
      // Taken under the tab's lock, told after it is released.
      if (auto pane = current->get_active_pane()) pane->focus_changed(false);
    }
  }
  active_ = index;
  invalidate();
}

std::shared_ptr<Tab> Window::remove_by_idx(std::size_t index) {
  invalidate();
  std::shared_ptr<Tab> active = get_active();
  return do_remove_idx(index, active);
}

std::shared_ptr<Tab> Window::do_remove_idx(std::size_t index,
                                           const std::shared_ptr<Tab>& previously_active) {
  if (index >= tabs_.size()) errors::panic("Window::do_remove_idx: index out of range");
  // Closing the active tab may hand the focus back to the tab that was
  // active before it. That tab is found again by its id once the list has
  // shrunk, so a tab behind the removed one is not missed by one place.
  std::optional<TabId> back_to;
  if (previously_active && tabs_[index]->tab_id() == previously_active->tab_id() &&
      current_options().switch_to_last_active_tab_when_closing_tab) {
    if (auto last = get_last_active_idx()) {
      back_to = last_active_;
      set_active_without_saving(*last);
    }
  }

  std::shared_ptr<Tab> removed = tabs_[index];
  tabs_.erase(tabs_.begin() + static_cast<std::ptrdiff_t>(index));
  const std::size_t remaining = tabs_.size();

  if (back_to) {
    if (auto now = idx_by_id(*back_to)) active_ = *now;
    invalidate();
    return removed;
  }
  if (previously_active) {
    if (auto still = idx_by_id(previously_active->tab_id())) {
      set_active_without_saving(*still);
      return removed;
    }
  }
  if (remaining >= 1 && active_ >= remaining) {
    set_active_without_saving(remaining - 1);
  } else {
    invalidate();
  }
  return removed;
}

void Window::prune_dead_tabs(const std::vector<TabId>& live_tabs) {
  bool invalidated = false;
  std::vector<TabId> dead;
  for (const auto& tab : tabs_) {
    if (tab->prune_dead_panes()) invalidated = true;
    if (tab->is_dead()) dead.push_back(tab->tab_id());
  }
  for (TabId id : dead) {
    logging::trace(kWindowLogTarget, "Window::prune_dead_tabs: tab_id {} is dead", id);
    std::shared_ptr<Tab> active = get_active();
    if (auto index = idx_by_id(id)) do_remove_idx(*index, active);
    invalidated = true;
  }

  std::vector<TabId> unknown;
  for (const auto& tab : tabs_) {
    if (std::find(live_tabs.begin(), live_tabs.end(), tab->tab_id()) == live_tabs.end()) {
      unknown.push_back(tab->tab_id());
    }
  }
  for (TabId id : unknown) {
    logging::trace(kWindowLogTarget, "Window::prune_dead_tabs: (live) tab_id {} is dead", id);
    std::shared_ptr<Tab> active = get_active();
    if (auto index = idx_by_id(id)) do_remove_idx(*index, active);
  }

  if (invalidated) invalidate();
}

}  // namespace mux
