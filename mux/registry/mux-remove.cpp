// Taking panes, tabs and windows out of the registry, explicitly or by
// pruning what is dead, and announcing when no pane is left.

#include <fmt/ranges.h>

#include <set>

#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux {

// The pane goes first and the sweep second, because only the prune drops a tab or window that the
// removal left dead. The same split runs through the public removers here: the _internal functions
// take one thing out and never prune, so prune_dead_windows can call them without recursing.
void Mux::remove_pane(PaneId pane) {
  remove_pane_internal(pane);
  prune_dead_windows();
}

std::shared_ptr<Tab> Mux::remove_tab(TabId tab) {
  auto removed = remove_tab_internal(tab);
  prune_dead_windows();
  return removed;
}

void Mux::kill_window(WindowId window) {
  remove_window_internal(window);
  prune_dead_windows();
}

// The tab showing the pane is not touched here; callers deal with it or leave it to the prune. An
// id no longer in panes_ sends no notification and triggers no recount, so removing a pane twice
// is harmless.
void Mux::remove_pane_internal(PaneId pane_id) {
  logging::debug(kMuxLogTarget, "removing pane {}", pane_id);
  bool removed = false;
  {
    std::unique_lock lock(panes_mutex_);
    auto it = panes_.find(pane_id);
    if (it != panes_.end()) {
      std::shared_ptr<Pane> pane = std::move(it->second);
      panes_.erase(it);
      logging::debug(kMuxLogTarget, "killing pane {}", pane_id);
      pane->kill();
      notify(MuxNotification::PaneRemoved{pane_id});
      removed = true;
    }
  }
  // The recount runs after panes_mutex_ is released, since it takes windows_mutex_ and asks the
  // tabs for their counts.
  if (removed) recompute_pane_count();
}

// Erasing the tab from tabs_ before its panes are removed makes a second call for the same id
// return null at once. The caller gets the tab object itself, already out of the registry.
std::shared_ptr<Tab> Mux::remove_tab_internal(TabId tab_id) {
  logging::debug(kMuxLogTarget, "remove_tab_internal tab {}", tab_id);
  std::shared_ptr<Tab> tab;
  {
    std::unique_lock lock(tabs_mutex_);
    auto it = tabs_.find(tab_id);
    if (it == tabs_.end()) return nullptr;
    tab = std::move(it->second);
    tabs_.erase(it);
  }
  // A window held elsewhere drops the tab at its next pruning instead.
  if (std::unique_lock lock(windows_mutex_, std::try_to_lock); lock.owns_lock()) {
    for (auto& [id, window] : windows_) {
      if (auto index = window.idx_by_id(tab_id)) window.remove_by_idx(*index);
    }
  }
  std::vector<PaneId> ids;
  for (const PositionedPane& p : tab->iter_panes_ignoring_zoom()) ids.push_back(p.pane->pane_id());
  logging::debug(kMuxLogTarget, "panes to remove: [{}]", fmt::join(ids, ", "));
  // The ids were copied out first, so no iteration over the tab's panes is under way while they
  // are killed.
  for (PaneId id : ids) remove_pane_internal(id);
  // Still needed when none of these panes was left in panes_: remove_pane_internal then skips its
  // own recount, yet the window has lost a tab.
  recompute_pane_count();
  return tab;
}

void Mux::remove_window_internal(WindowId window_id) {
  logging::debug(kMuxLogTarget, "remove_window_internal {}", window_id);
  std::optional<Window> window;
  {
    std::unique_lock lock(windows_mutex_);
    auto it = windows_.find(window_id);
    if (it != windows_.end()) {
      // The window is moved out of the map so that everything below runs without windows_mutex_;
      // remove_tab_internal and recompute_pane_count lock it themselves and would block on their
      // own thread.
      window.emplace(std::move(it->second));
      windows_.erase(it);
    }
  }
  if (window) {
    // A set, so that a domain with several panes in the window is detached once: panes of domains
    // 2, 2 and 5 give two detaches. A failed detach is logged and the window is removed all the
    // same.
    std::set<DomainId> domain_ids;
    for (const auto& tab : window->tabs()) {
      for (const PositionedPane& p : tab->iter_panes_ignoring_zoom()) {
        domain_ids.insert(p.pane->domain_id());
      }
    }
    for (DomainId id : domain_ids) {
      auto domain = get_domain(id);
      if (!domain || !domain->detachable()) continue;
      logging::info(kMuxLogTarget, "detaching domain");
      if (auto detached = domain->detach(); !detached) {
        logging::error(kMuxLogTarget, "while detaching domain {} {}: {}", id,
                       domain->domain_name(), detached.error().to_string());
      }
    }
    for (const auto& tab : window->tabs()) remove_tab_internal(tab->tab_id());
    notify(MuxNotification::WindowRemoved{window_id});
  }
  recompute_pane_count();
}

void Mux::remove_domain_panes(DomainId domain_id) {
  std::vector<PaneId> ids;
  {
    // Ids are collected under a shared lock and removed later, because remove_pane_internal needs
    // panes_mutex_ exclusively.
    std::shared_lock lock(panes_mutex_);
    for (const auto& [id, pane] : panes_) {
      if (pane->domain_id() == domain_id) ids.push_back(id);
    }
  }
  {
    std::unique_lock lock(windows_mutex_);
    for (auto& [id, window] : windows_) {
      for (const auto& tab : window.tabs()) tab->kill_panes_in_domain(domain_id);
    }
  }
  logging::info(kMuxLogTarget, "domain detached panes: [{}]", fmt::join(ids, ", "));
  for (PaneId id : ids) remove_pane_internal(id);
  prune_dead_windows();
}

// Works in two phases: it lists dead tabs and windows under the locks, then removes them with the
// locks released, since the removers take the same mutexes. When an Activity lives or the windows
// are locked elsewhere it returns early, without checking for Empty either.
void Mux::prune_dead_windows() {
  if (std::size_t count = Activity::count(); count > 0) {
    logging::trace(kMuxLogTarget, "prune_dead_windows: Activity::count={}", count);
    return;
  }
  std::vector<TabId> live_tabs;
  {
    // This lock is dropped before windows_mutex_ is tried; further down the two are held together,
    // windows first and then tabs.
    std::shared_lock lock(tabs_mutex_);
    for (const auto& [id, tab] : tabs_) live_tabs.push_back(id);
  }
  std::vector<WindowId> dead_windows;
  std::vector<TabId> dead_tabs;
  {
    std::unique_lock windows(windows_mutex_, std::try_to_lock);
    if (!windows.owns_lock()) {
      logging::trace(kMuxLogTarget, "prune_dead_windows: self.windows already borrowed");
      return;
    }
    for (auto& [id, window] : windows_) {
      window.prune_dead_tabs(live_tabs);
      if (window.is_empty()) {
        logging::trace(kMuxLogTarget, "prune_dead_windows: window is now empty");
        dead_windows.push_back(id);
      }
    }
    std::shared_lock tabs(tabs_mutex_);
    for (const auto& [id, tab] : tabs_) {
      if (tab->is_dead()) dead_tabs.push_back(id);
    }
  }
  for (TabId id : dead_tabs) {
    logging::trace(kMuxLogTarget, "tab {} is dead", id);
    remove_tab_internal(id);
  }
  for (WindowId id : dead_windows) {
    logging::trace(kMuxLogTarget, "window {} is dead", id);
    remove_window_internal(id);
  }
  bool empty;
  {
    std::shared_lock lock(panes_mutex_);
    empty = panes_.empty();
  }
  // Tested on every completed prune, not only when the last pane goes, so subscribers can be told
  // Empty repeatedly while no pane exists.
  if (empty) {
    logging::trace(kMuxLogTarget, "prune_dead_windows: is_empty, send MuxNotification::Empty");
    notify(MuxNotification::Empty{});
  } else {
    logging::trace(kMuxLogTarget, "prune_dead_windows: not empty");
  }
}

}  // namespace mux
