// Focus, navigation, zoom and tab selection.

#include <map>

#include <fmt/format.h>

#include "cli/commands/pane-commands.h"
#include "cli/commands/pane-walk.h"
#include "mux/pane/unknown-ids.h"

namespace cli {

errors::Result<std::size_t> tab_position_by_index(std::int64_t index, std::size_t count) {
  const auto invalid = [&] { return errors::failf("tab index {} is invalid", index); };
  if (index < 0) {
    // A tab counted from the right that lies before the first is no tab.
    const std::uint64_t magnitude = 0 - static_cast<std::uint64_t>(index);
    if (magnitude > count) return invalid();
    return static_cast<std::size_t>(count - magnitude);
  }
  if (static_cast<std::uint64_t>(index) >= count) return invalid();
  return static_cast<std::size_t>(index);
}

std::size_t tab_position_by_offset(std::size_t current, std::int64_t offset, std::size_t count,
                                   bool no_wrap) {
  // In 128 bits the sum cannot overflow, and a move of any length wraps.
  const __int128 target = static_cast<__int128>(current) + offset;
  const __int128 tabs = static_cast<__int128>(count);
  if (no_wrap) {
    if (target < 0) return 0;
    if (target >= tabs) return count - 1;
    return static_cast<std::size_t>(target);
  }
  return static_cast<std::size_t>(((target % tabs) + tabs) % tabs);
}

executor::Task<errors::Result<void>> run_activate_pane(mux_client::Client client, ActivatePane options) {
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  // Named: g++ 12 destroys a temporary in a co_await argument twice.
  codec::SetFocusedPane request{*pane};
  auto done = co_await client.set_focused_pane_id(std::move(request));
  if (!done) co_return std::unexpected(std::move(done.error()));
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> run_activate_pane_direction(mux_client::Client client,
                                                                 ActivatePaneDirection options) {
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  codec::ActivatePaneDirection request{*pane, options.direction};
  auto done = co_await client.activate_pane_direction(std::move(request));
  if (!done) co_return std::unexpected(std::move(done.error()));
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> run_get_pane_direction(mux_client::Client client,
                                                            GetPaneDirection options) {
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  codec::GetPaneDirection request{*pane, options.direction};
  auto reply = co_await client.get_pane_direction(std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  if (reply->pane_id) co_return write_stdout(fmt::format("{}\n", *reply->pane_id));
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> run_adjust_pane_size(mux_client::Client client,
                                                          CliAdjustPaneSize options) {
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  codec::AdjustPaneSize request{*pane, options.direction, options.amount.value_or(1)};
  auto done = co_await client.adjust_pane_size(std::move(request));
  if (!done) co_return std::unexpected(std::move(done.error()));
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> run_zoom_pane(mux_client::Client client, ZoomPane options) {
  auto listing = co_await client.list_panes();
  if (!listing) co_return std::unexpected(std::move(listing.error()));
  const PaneLookups lookups(*listing);
  std::map<mux::TabId, mux::PaneId> zoomed_pane;
  for (const mux::PaneEntry* entry : walk_panes(*listing)) {
    if (entry->is_active_pane && entry->is_zoomed_pane) zoomed_pane[entry->tab_id] = entry->pane_id;
  }
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  auto tab = lookups.current_tab(*pane);
  if (!tab) co_return std::unexpected(std::move(tab.error()));
  if (options.zoom || options.unzoom) {
    codec::SetPaneZoomed request{*tab, *pane, options.zoom};
    auto done = co_await client.set_zoomed(std::move(request));
    if (!done) co_return std::unexpected(std::move(done.error()));
  }
  if (options.toggle) {
    auto found = zoomed_pane.find(*tab);
    const bool zoomed = !(found != zoomed_pane.end() && found->second == *pane);
    codec::SetPaneZoomed request{*tab, *pane, zoomed};
    auto done = co_await client.set_zoomed(std::move(request));
    if (!done) co_return std::unexpected(std::move(done.error()));
  }
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> run_activate_tab(mux_client::Client client, ActivateTab options) {
  auto listing = co_await client.list_panes();
  if (!listing) co_return std::unexpected(std::move(listing.error()));
  const PaneLookups lookups(*listing);
  std::map<mux::TabId, mux::PaneId> active_pane;
  std::map<mux::TabId, mux::WindowId> tab_window;
  std::map<mux::WindowId, std::vector<mux::TabId>> window_tabs;
  for (const mux::PaneEntry* entry : walk_panes(*listing)) {
    if (entry->is_active_pane) active_pane[entry->tab_id] = entry->pane_id;
    tab_window[entry->tab_id] = entry->window_id;
    auto& tabs = window_tabs[entry->window_id];
    if (tabs.empty() || tabs.back() != entry->tab_id) tabs.push_back(entry->tab_id);
  }

  mux::TabId target = 0;
  if (options.tab_id) {
    target = *options.tab_id;
  } else {
    auto pane = co_await client.resolve_pane_id(options.pane_id);
    if (!pane) co_return std::unexpected(std::move(pane.error()));
    auto tab = lookups.current_tab(*pane);
    if (!tab) co_return std::unexpected(std::move(tab.error()));
    auto window = tab_window.find(*tab);
    if (window == tab_window.end()) co_return errors::fail("unable to resolve current window");
    auto tabs = window_tabs.find(window->second);
    if (tabs == window_tabs.end()) co_return errors::fail("unable to resolve tabs for current window");
    const std::vector<mux::TabId>& list = tabs->second;
    if (list.empty()) co_return errors::fail("window has no tabs!?");
    if (options.tab_index) {
      auto position = tab_position_by_index(*options.tab_index, list.size());
      if (!position) co_return std::unexpected(std::move(position.error()));
      target = list[*position];
    } else if (options.tab_relative) {
      auto current = std::find(list.begin(), list.end(), *tab);
      if (current == list.end()) co_return errors::fail("current tab is not in window!?");
      const auto position = tab_position_by_offset(static_cast<std::size_t>(current - list.begin()),
                                                   *options.tab_relative, list.size(), options.no_wrap);
      target = list[position];
    } else {
      co_return errors::fail("impossible arguments!");
    }
  }
  auto pane = active_pane.find(target);
  if (pane == active_pane.end()) {
    if (!tab_window.contains(target)) co_return mux::no_such_tab(target);
    co_return errors::failf("could not determine which pane should be active for tab {}", target);
  }
  codec::SetFocusedPane request{pane->second};
  auto done = co_await client.set_focused_pane_id(std::move(request));
  if (!done) co_return std::unexpected(std::move(done.error()));
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> run_set_tab_title(mux_client::Client client, SetTabTitle options) {
  auto listing = co_await client.list_panes();
  if (!listing) co_return std::unexpected(std::move(listing.error()));
  const PaneLookups lookups(*listing);
  mux::TabId tab = 0;
  if (options.tab_id) {
    tab = *options.tab_id;
  } else {
    auto pane = co_await client.resolve_pane_id(options.pane_id);
    if (!pane) co_return std::unexpected(std::move(pane.error()));
    auto found = lookups.current_tab(*pane);
    if (!found) co_return std::unexpected(std::move(found.error()));
    tab = *found;
  }
  codec::TabTitleChanged request{tab, options.title};
  auto done = co_await client.set_tab_title(std::move(request));
  if (!done) co_return std::unexpected(std::move(done.error()));
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> run_set_window_title(mux_client::Client client,
                                                          SetWindowTitle options) {
  auto listing = co_await client.list_panes();
  if (!listing) co_return std::unexpected(std::move(listing.error()));
  const PaneLookups lookups(*listing);
  mux::WindowId window = 0;
  if (options.window_id) {
    window = *options.window_id;
  } else {
    auto pane = co_await client.resolve_pane_id(options.pane_id);
    if (!pane) co_return std::unexpected(std::move(pane.error()));
    auto found = lookups.current_window(*pane);
    if (!found) co_return std::unexpected(std::move(found.error()));
    window = *found;
  }
  codec::WindowTitleChanged request{window, options.title};
  auto done = co_await client.set_window_title(std::move(request));
  if (!done) co_return std::unexpected(std::move(done.error()));
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> run_rename_workspace(mux_client::Client client,
                                                          RenameWorkspace options) {
  auto listing = co_await client.list_panes();
  if (!listing) co_return std::unexpected(std::move(listing.error()));
  const PaneLookups lookups(*listing);
  std::string old_name;
  if (options.workspace) {
    old_name = *options.workspace;
  } else {
    auto pane = co_await client.resolve_pane_id(options.pane_id);
    if (!pane) co_return std::unexpected(std::move(pane.error()));
    auto found = lookups.current_workspace(*pane);
    if (!found) co_return std::unexpected(std::move(found.error()));
    old_name = std::move(*found);
  }
  codec::RenameWorkspace request{old_name, options.new_workspace};
  auto done = co_await client.rename_workspace(std::move(request));
  if (!done) co_return std::unexpected(std::move(done.error()));
  co_return errors::Result<void>{};
}

}  // namespace cli
