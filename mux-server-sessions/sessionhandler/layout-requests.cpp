// Listings, focus, navigation, zoom, sizes, kill, titles and workspaces.

#include "mux-server-sessions/sessionhandler/layout-requests.h"

#include <algorithm>
#include <map>
#include <vector>

#include "logging/log.h"
#include "mux-server-sessions/log-targets.h"
#include "mux-server-sessions/sessionhandler/identity-guard.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux_server_sessions {

namespace {

codec::Pdu unit() { return codec::Pdu(codec::UnitResponse{}); }

}  // namespace

Reply handle_list_panes() {
  auto mux = mux::Mux::get();
  codec::ListPanesResponse response;
  for (mux::WindowId window_id : mux->iter_windows()) {
    std::vector<std::shared_ptr<mux::Tab>> tabs;
    {
      auto window = mux->get_window(window_id);
      if (!window) continue;
      response.window_titles[window_id] = (*window)->title();
      for (std::size_t i = 0; i < (*window)->len(); ++i) tabs.push_back((*window)->get_by_idx(i));
      if (auto active = (*window)->get_active()) response.active_tabs[window_id] = active->tab_id();
    }
    // The trees are built after the window is released: a tree reads the
    // windows again, and the registry's window lock is not re-entrant.
    for (const auto& tab : tabs) {
      response.tabs.push_back(tab->codec_pane_tree());
      response.tab_titles.push_back(tab->get_title());
    }
  }
  if (logging::enabled(logging::Level::Trace, kSessionHandlerLogTarget)) {
    logging::trace(kSessionHandlerLogTarget, "ListPanes {} {}", codec::to_text(response.tabs, true),
                   codec::to_text(response.tab_titles));
  }
  return codec::Pdu(std::move(response));
}

namespace {

// What a client shows: the workspace it chose, else (a GUI attached from
// elsewhere tells the server no workspace) the one of the window holding
// the pane it focused, which follows renames and the GUI's --workspace;
// else the default one.
std::string shown_workspace(const mux::Mux& mux, const mux::ClientInfo& info) {
  if (info.active_workspace) return *info.active_workspace;
  if (info.focused_pane_id) {
    if (auto location = mux.resolve_pane_id(*info.focused_pane_id)) {
      if (auto window = mux.get_window(location->window_id)) return (*window)->workspace();
    }
  }
  return mux.active_workspace_for_client(info.client_id);
}

}  // namespace

Reply handle_get_client_list() {
  auto mux = mux::Mux::get();
  std::vector<mux::ClientInfo> clients = mux->iter_clients();
  for (mux::ClientInfo& info : clients) info.active_workspace = shown_workspace(*mux, info);
  return codec::Pdu(codec::GetClientListResponse{std::move(clients)});
}

namespace {

// Holds back the notifications of a focus move from the session that asked
// for it, for as long as the request is handled.
class FocusEchoHeldBack {
 public:
  FocusEchoHeldBack(const PduSender& sender, mux::PaneId pane) : sender_(sender) {
    sender_.hold_back_focus_echo(pane);
  }
  ~FocusEchoHeldBack() { sender_.hold_back_focus_echo(std::nullopt); }
  FocusEchoHeldBack(const FocusEchoHeldBack&) = delete;
  FocusEchoHeldBack& operator=(const FocusEchoHeldBack&) = delete;

 private:
  const PduSender& sender_;
};

}  // namespace

Reply handle_set_focused_pane(const codec::SetFocusedPane& request, mux::SharedClientId client,
                              const PduSender& sender) {
  auto mux = mux::Mux::get();
  IdentityGuard identity(mux, std::move(client));
  const FocusEchoHeldBack held_back(sender, request.pane_id);
  auto pane = mux->get_pane(request.pane_id);
  if (!pane) return mux::no_such_pane(request.pane_id);
  auto location = mux->resolve_pane_id(request.pane_id);
  if (!location) return mux::no_such_pane(request.pane_id);
  {
    auto window = mux->get_window_mut(location->window_id);
    if (!window) return mux::no_such_window(location->window_id);
    auto index = (*window)->idx_by_id(location->tab_id);
    if (!index) {
      return errors::failf("tab {} isn't really in window {}!?", location->tab_id,
                           location->window_id);
    }
    (*window)->save_and_then_set_active(*index);
  }
  auto tab = mux->get_tab(location->tab_id);
  if (!tab) return mux::no_such_tab(location->tab_id);
  tab->set_active_pane(pane);
  mux->record_focus_for_current_identity(request.pane_id);
  mux->notify(mux::MuxNotification::PaneFocused{request.pane_id});
  return unit();
}

namespace {

// The tab that holds `pane`, with the texts of the direction requests.
errors::Result<std::shared_ptr<mux::Tab>> tab_of_pane(const mux::Mux& mux, mux::PaneId pane) {
  auto location = mux.resolve_pane_id(pane);
  if (!location) return mux::no_such_pane(pane);
  auto tab = mux.get_tab(location->tab_id);
  if (!tab) return mux::no_such_tab(location->tab_id);
  return tab;
}

}  // namespace

Reply handle_activate_pane_direction(const codec::ActivatePaneDirection& request) {
  auto mux = mux::Mux::get();
  auto tab = tab_of_pane(*mux, request.pane_id);
  if (!tab) return std::unexpected(std::move(tab.error()));
  (*tab)->activate_pane_direction(request.direction, request.pane_id);
  return unit();
}

Reply handle_get_pane_direction(const codec::GetPaneDirection& request) {
  auto mux = mux::Mux::get();
  auto tab = tab_of_pane(*mux, request.pane_id);
  if (!tab) return std::unexpected(std::move(tab.error()));
  const auto panes = (*tab)->iter_panes_ignoring_zoom();
  codec::GetPaneDirectionResponse response;
  if (auto index = (*tab)->get_pane_direction(request.direction, true, request.pane_id);
      index && *index < panes.size()) {
    response.pane_id = panes[*index].pane->pane_id();
  }
  return codec::Pdu(response);
}

Reply handle_set_pane_zoomed(const codec::SetPaneZoomed& request) {
  auto mux = mux::Mux::get();
  auto pane = mux->get_pane(request.pane_id);
  if (!pane) return mux::no_such_pane(request.pane_id);
  auto tab = mux->get_tab(request.containing_tab_id);
  if (!tab) return mux::no_such_tab(request.containing_tab_id);
  // Without this check the zoom would land on the tab's active pane.
  if (!tab->contains_pane(request.pane_id)) {
    return errors::failf("pane {} is not in tab {}", request.pane_id, request.containing_tab_id);
  }
  auto zoomed = tab->get_zoomed_pane();
  if (!zoomed) {
    if (request.zoomed) {
      tab->set_active_pane(pane);
      tab->set_zoomed(true);
    }
  } else if (zoomed->pane_id() == request.pane_id) {
    if (!request.zoomed) tab->set_zoomed(false);
  } else if (request.zoomed) {
    tab->set_zoomed(false);
    tab->set_active_pane(pane);
    tab->set_zoomed(true);
  }
  return unit();
}

Reply handle_resize(const codec::Resize& request) {
  auto mux = mux::Mux::get();
  auto pane = mux->get_pane(request.pane_id);
  if (!pane) return mux::no_such_pane(request.pane_id);
  // Looked up first, so that a request naming no tab changes nothing.
  auto tab = mux->get_tab(request.containing_tab_id);
  if (!tab) return mux::no_such_tab(request.containing_tab_id);
  if (auto resized = pane->resize(request.size); !resized) {
    return std::unexpected(std::move(resized.error()));
  }
  tab->rebuild_splits_sizes_from_contained_panes();
  return unit();
}

Reply handle_adjust_pane_size(const codec::AdjustPaneSize& request) {
  auto mux = mux::Mux::get();
  auto location = mux->resolve_pane_id(request.pane_id);
  if (!location) return mux::no_such_pane(request.pane_id);
  auto tab = mux->get_tab(location->tab_id);
  if (!tab) return errors::failf("Failed to retrieve tab with ID {}", location->tab_id);
  if (request.direction == mux::PaneDirection::Next ||
      request.direction == mux::PaneDirection::Prev) {
    return errors::fail("a pane's size can only be adjusted Up, Down, Left or Right");
  }
  tab->adjust_pane_size(request.direction, static_cast<std::size_t>(request.amount), request.pane_id);
  return unit();
}

Reply handle_kill_pane(const codec::KillPane& request, PduSender sender, SharedPushState state) {
  auto mux = mux::Mux::get();
  auto pane = mux->get_pane(request.pane_id);
  if (!pane) return mux::no_such_pane(request.pane_id);
  pane->kill();
  mux->remove_pane(request.pane_id);
  if (auto pushed = maybe_push_pane_changes(pane, std::move(sender), std::move(state)); !pushed) {
    return std::unexpected(std::move(pushed.error()));
  }
  return unit();
}

Reply handle_tab_title_changed(const codec::TabTitleChanged& request) {
  auto tab = mux::Mux::get()->get_tab(request.tab_id);
  if (!tab) return mux::no_such_tab(request.tab_id);
  tab->set_title(request.title);
  return unit();
}

Reply handle_window_title_changed(const codec::WindowTitleChanged& request) {
  auto mux = mux::Mux::get();
  auto window = mux->get_window_mut(request.window_id);
  if (!window) return mux::no_such_window(request.window_id);
  (*window)->set_title(request.title);
  return unit();
}

Reply handle_set_window_workspace(const codec::SetWindowWorkspace& request) {
  auto mux = mux::Mux::get();
  auto window = mux->get_window_mut(request.window_id);
  if (!window) return errors::failf("window {} is invalid", request.window_id);
  (*window)->set_workspace(request.workspace);
  return unit();
}

Reply handle_rename_workspace(const codec::RenameWorkspace& request) {
  // A workspace without a name could be neither shown nor named again.
  if (request.new_workspace.empty()) return errors::fail("a workspace name cannot be empty");
  auto mux = mux::Mux::get();
  const auto workspaces = mux->iter_workspaces();
  if (std::find(workspaces.begin(), workspaces.end(), request.old_workspace) == workspaces.end()) {
    return errors::failf("no such workspace {}", request.old_workspace);
  }
  mux->rename_workspace(request.old_workspace, request.new_workspace);
  return unit();
}

}  // namespace mux_server_sessions
