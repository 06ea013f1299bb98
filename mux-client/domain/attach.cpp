// Attaching a client domain, the version check, and mirroring a pane list.

#include <functional>
#include <set>
#include <unordered_map>

#include "config/frontend/version-info.h"
#include "executor/thread/spawn-into-new-thread.h"
#include "logging/log.h"
#include "mux-client/client/client-errors.h"
#include "mux-client/client/remote-command-end.h"
#include "mux-client/client/window-titles.h"
#include "mux-client/discovery/gui-discovery.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/domain/tab-placement.h"
#include "mux-client/log-targets.h"
#include "mux-client/pane/client-pane.h"
#include "mux-client/pane/server-layout-scope.h"
#include "mux/registry/activity.h"
#include "mux/tab/tab.h"

namespace mux_client {
namespace {

// A tab the server no longer lists is gone there. Its panes are taken out
// without ending them: those that live on sit in other tabs by now, and
// ending a client pane would end it on the server. A window left empty goes
// with it.
void remove_unlisted_tab(mux::Mux& mux, mux::TabId local) {
  auto tab = mux.get_tab(local);
  if (!tab) return;
  for (const mux::PositionedPane& positioned : tab->iter_panes_ignoring_zoom()) {
    (void)tab->remove_pane(positioned.pane->pane_id());
  }
  logging::debug(kDomainLogTarget, "removing tab {}, which the server no longer lists", local);
  (void)mux.remove_tab(local);
}

// Shown and logged once: the attach that reports its steps' failures knows
// this one as told.
errors::Result<codec::GetCodecVersionResponse> told_failure(const mux::ConnectionUI& ui,
                                                            std::string text) {
  return ui.run_and_log_error([&]() -> errors::Result<codec::GetCodecVersionResponse> {
    return errors::fail(std::move(text));
  });
}

// How long the remote command's exit may follow the end of its output.
constexpr std::chrono::seconds kRemoteExitWait{5};

executor::Task<std::optional<std::string>> remote_command_report(const Client& client) {
  std::shared_ptr<RemoteCommandEnd> end = client.remote_command_end();
  if (!end) co_return std::nullopt;
  // Named: g++ 12 mishandles temporaries awaited in a coroutine.
  auto waiting =
      executor::spawn_into_new_thread([end]() -> errors::Result<std::optional<std::string>> {
        return end->report_once_ended(kRemoteExitWait);
      });
  errors::Result<std::optional<std::string>> waited = co_await std::move(waiting);
  if (!waited) co_return std::nullopt;
  co_return std::move(*waited);
}

}  // namespace

executor::Task<errors::Result<codec::GetCodecVersionResponse>> check_server_version(
    const Client& client, const mux::ConnectionUI& ui) {
  auto version = co_await client.get_codec_version_with_timeout();
  if (version && version->codec_vers == codec::CODEC_VERSION) {
    logging::trace(kClientLogTarget, "Server version is {} (codec version {})",
                   version->version_string, version->codec_vers);
    codec::SetClientId request{client.client_id(), false};
    auto set = co_await client.set_client_id(std::move(request));
    if (!set) co_return std::unexpected(std::move(set.error()));
    co_return std::move(*version);
  }
  if (version) {
    co_return told_failure(ui,
                           incompatible_version_text(version->version_string, version->codec_vers));
  }
  logging::trace(kClientLogTarget, "{}", version.error().report());
  const errors::Error& error = version.error();
  // A remote command that ended without answering (no such program on the
  // far side, say) is explained by what it said and how it ended; no version
  // was ever compared.
  auto reporting = remote_command_report(client);
  std::optional<std::string> ended = co_await std::move(reporting);
  if (ended) co_return told_failure(ui, std::move(*ended));
  std::string text;
  if (is_innermost(error, kTimeout)) {
    text = "Timed out while parsing the response from the server. This may be due to network "
           "connectivity issues";
  } else if (error.root_message().starts_with("Corrupt Response")) {
    text = "Received an implausible and likely corrupt response from the server. This can happen "
           "if the remote host outputs to stdout prior to running commands. Check your shell "
           "startup!";
  } else if (is_innermost(error, kChannelSendError)) {
    text = "Internal channel was closed prior to sending request. This may indicate that the "
           "remote host output invalid data to stdout prior to running the requested command. "
           "Check your shell startup!";
  } else {
    text = fmt::format(
        "Please install the same version of tondrel-tty on both the client and server! The server "
        "reported error '{}' while being asked for its version.  This likely means that the "
        "server is older than the client, but it could also happen if the remote host outputs "
        "to stdout prior to running commands. Check your shell startup!",
        error.contexts().empty() ? error.root_message() : error.contexts().front());
  }
  co_return told_failure(ui, std::move(text));
}


executor::Task<errors::Result<void>> ClientDomain::attach(std::optional<mux::WindowId> window) {
  if (link()) co_return errors::Result<void>{};
  const ClientDomainConfig config = config_;
  const mux::DomainId domain_id = local_domain_id_;
  mux::Activity activity;
  auto ui = mux::ConnectionUI::create(window, mux::TerminalSize{24, 80, 0, 0, 0}, false);
  ui.title(kConnectingTitle);

  auto steps = [](ClientDomainConfig config, mux::DomainId domain_id, mux::ConnectionUI ui,
                  std::optional<mux::WindowId> window) -> executor::Task<errors::Result<void>> {
    auto connecting = executor::spawn_into_new_thread(
        [config, domain_id, ui]() { return Client::new_for_domain(domain_id, config, ui); });
    auto client = co_await std::move(connecting);
    if (!client) co_return std::unexpected(std::move(client.error()));
    ui.output_str("Checking server version\n");
    auto checked = co_await check_server_version(*client, ui);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    ui.output_str("Version check OK!  Requesting pane list...\n");
    auto panes = co_await client->list_panes();
    if (!panes) co_return std::unexpected(std::move(panes.error()));
    ui.output_str(fmt::format("Server has {} tabs.  Attaching to local UI...\n",
                              panes->tabs.size()));
    auto mux = mux::Mux::get();
    auto domain = mux->get_domain(domain_id);
    if (!domain) co_return errors::failf("invalid domain id {}", domain_id);
    auto self = std::dynamic_pointer_cast<ClientDomain>(domain);
    if (!self) co_return errors::failf("domain {} is not a ClientDomain", domain_id);
    auto link = std::make_shared<ClientDomainLink>(
        *client, config_local_echo_threshold_ms(config), config_overlay_lag_indicator(config),
        domain_id);
    {
      std::lock_guard lock(self->link_mutex_);
      self->link_ = link;
    }
    auto reconciled = co_await ClientDomain::reconcile(link, std::move(*panes), window);
    co_return reconciled;
  };
  auto work = steps(config, domain_id, ui, window);
  auto reported = ui.run_and_report(std::move(work));
  auto result = co_await std::move(reported);
  if (result) {
    ui.output_str("Attached!\n");
    ui.close();
    co_return result;
  }
  co_return result;
}

executor::Task<errors::Result<void>> ClientDomain::resync() {
  auto held = link();
  if (!held) co_return errors::Result<void>{};
  const std::uint64_t focus_changes = held->focus_changes();
  auto panes = co_await held->client.list_panes();
  if (!panes) co_return std::unexpected(std::move(panes.error()));
  // A detach while the listing was on its way leaves nothing to apply it
  // to: its panes would come back into the mux as panes of no attachment.
  if (link() != held) co_return errors::Result<void>{};
  auto reconciled = co_await reconcile(held, std::move(*panes), std::nullopt, focus_changes);
  co_return reconciled;
}

executor::Task<errors::Result<void>> ClientDomain::reconcile(
    std::shared_ptr<ClientDomainLink> link, codec::ListPanesResponse panes,
    std::optional<mux::WindowId> primary, std::optional<std::uint64_t> focus_changes_at_request) {
  auto mux = mux::Mux::get();
  // Keys typed after a change of pane go to the pane chosen, whatever the
  // server had active when it answered.
  const bool keep_focus_chosen_here =
      focus_changes_at_request && link->focus_changes() != *focus_changes_at_request;
  const mux::DomainId domain_id = link->local_domain_id;
  logging::debug(kDomainLogTarget, "domain {}: ListPanes result with {} tabs", domain_id,
                 panes.tabs.size());
  std::set<mux::WindowId> windows_to_forget;
  std::set<mux::TabId> tabs_to_forget;
  std::set<mux::PaneId> panes_to_forget;
  {
    std::lock_guard lock(link->window_mutex);
    for (const auto& [remote, local] : link->remote_to_local_window_map) windows_to_forget.insert(remote);
  }
  {
    std::lock_guard lock(link->tab_mutex);
    for (const auto& [remote, local] : link->remote_to_local_tab_map) tabs_to_forget.insert(remote);
  }
  {
    std::lock_guard lock(link->pane_mutex);
    for (const auto& [remote, local] : link->remote_to_local_pane_map) panes_to_forget.insert(remote);
  }

  bool moved_between_windows = false;
  const std::size_t count = std::min(panes.tabs.size(), panes.tab_titles.size());
  for (std::size_t i = 0; i < count; ++i) {
    const mux::PaneNode& tree = panes.tabs[i];
    auto root_size = tree.root_size();
    if (!root_size) continue;
    auto ids = tree.window_and_tab_ids();
    if (!ids) continue;
    const auto [remote_window, remote_tab] = *ids;
    windows_to_forget.erase(remote_window);
    tabs_to_forget.erase(remote_tab);

    std::shared_ptr<mux::Tab> tab;
    if (auto local = link->remote_to_local_tab(remote_tab)) {
      tab = mux->get_tab(*local);
      if (!tab) {
        logging::trace(kDomainLogTarget,
                       "we had remote_to_local_tab_id mapping of {} -> {}, but the local tab is "
                       "not in the mux, make a new tab",
                       remote_tab, *local);
        link->remove_old_tab_mapping(remote_tab);
      }
    }
    if (!tab) {
      tab = std::make_shared<mux::Tab>(*root_size);
      mux->add_tab_no_panes(tab);
      link->record_remote_to_local_tab_mapping(remote_tab, tab->tab_id());
    }
    tab->set_title(panes.tab_titles[i]);

    // The panes are found or made before the tab takes them: the tab calls
    // back under its own lock, and the registry's lock goes before a tab's.
    std::unordered_map<mux::PaneId, std::shared_ptr<mux::Pane>> tree_panes;
    const std::function<void(const mux::PaneNode&)> resolve = [&](const mux::PaneNode& node) {
      if (const auto* split = node.as_split()) {
        if (split->left) resolve(*split->left);
        if (split->right) resolve(*split->right);
        return;
      }
      const mux::PaneEntry* entry = node.as_leaf();
      if (entry == nullptr) return;
      if (auto local = link->remote_to_local_pane(entry->pane_id)) {
        if (auto pane = mux->get_pane(*local)) {
          tree_panes[entry->pane_id] = std::move(pane);
          return;
        }
        link->remove_old_pane_mapping(entry->pane_id);
      }
      auto pane = std::make_shared<ClientPane>(link, entry->tab_id, entry->pane_id, entry->size,
                                               entry->title);
      // The cursor as listed: the pushes that moved it may have come before
      // this client knew the pane, and nothing tells it again until it moves.
      pane->with_renderable([&](Renderable& cache) { cache.cursor_position = entry->cursor_pos; });
      logging::debug(kDomainLogTarget, "domain: {} attaching to remote pane {} -> local pane_id {}",
                     domain_id, entry->pane_id, pane->pane_id());
      if (auto added = mux->add_pane(pane); !added) {
        logging::error(kDomainLogTarget, "failed to add pane to mux: {}", added.error().to_string());
        std::abort();
      }
      tree_panes[entry->pane_id] = std::move(pane);
    };
    resolve(tree);

    std::optional<std::string> workspace;
    {
      const ServerLayoutScope from_the_server;
      const std::shared_ptr<mux::Pane> chosen =
          keep_focus_chosen_here ? tab->get_active_pane() : nullptr;
      tab->sync_with_pane_tree(*root_size, tree, [&](const mux::PaneEntry& entry) {
        workspace = entry.workspace;
        panes_to_forget.erase(entry.pane_id);
        return tree_panes.at(entry.pane_id);
      });
      // A zoomed pane stays the server's: moving off it would unzoom.
      if (chosen && tab->get_active_pane() != chosen && !tab->get_zoomed_pane()) {
        tab->set_active_pane(chosen);
      }
    }

    std::optional<mux::WindowId> local_window = link->remote_to_local_window(remote_window);
    // A mapped window that was closed meanwhile gets a new one.
    if (local_window && !mux->get_window(*local_window)) local_window.reset();
    if (local_window) {
      logging::debug(kDomainLogTarget, "domain: {} adding tab to existing local window {}",
                     domain_id, *local_window);
      if (auto held = mux->get_window_mut(*local_window)) {
        if (!(*held)->idx_by_id(tab->tab_id())) (*held)->push(tab);
      }
      moved_between_windows |= leave_other_windows(*mux, tab->tab_id(), *local_window);
      continue;
    }
    bool used_primary = false;
    if (primary) {
      std::optional<std::string> primary_workspace;
      if (auto held = mux->get_window(*primary)) primary_workspace = (*held)->workspace();
      if (!primary_workspace) primary.reset();
      if (primary_workspace && workspace && *workspace == *primary_workspace) {
        logging::debug(kDomainLogTarget, "adding remote window {} as tab to local window {}",
                       remote_window, *primary);
        link->record_remote_to_local_window_mapping(remote_window, *primary);
        if (auto added = mux->add_tab_to_window(tab, *primary); !added) co_return added;
        moved_between_windows |= leave_other_windows(*mux, tab->tab_id(), *primary);
        primary.reset();
        used_primary = true;
      }
    }
    if (used_primary) continue;
    logging::debug(kDomainLogTarget, "making new local window for remote {} in workspace {}",
                   remote_window, workspace.value_or("None"));
    auto builder = mux->new_empty_window(workspace);
    link->record_remote_to_local_window_mapping(remote_window, builder.window_id);
    if (auto added = mux->add_tab_to_window(tab, builder.window_id); !added) co_return added;
    moved_between_windows |= leave_other_windows(*mux, tab->tab_id(), builder.window_id);
  }

  for (const auto& [remote, title] : panes.window_titles) {
    if (auto local = link->remote_to_local_window(remote)) {
      if (auto held = mux->get_window_mut(*local)) (*held)->set_title(title);
    }
  }
  // Each window shows the tab the server has active in it.
  for (const auto& [remote_window, remote_tab] : panes.active_tabs) {
    auto local_window = link->remote_to_local_window(remote_window);
    auto local_tab = link->remote_to_local_tab(remote_tab);
    if (!local_window || !local_tab) continue;
    if (auto held = mux->get_window_mut(*local_window)) {
      if (auto index = (*held)->idx_by_id(*local_tab)) (*held)->save_and_then_set_active(*index);
    }
  }
  for (auto remote : tabs_to_forget) {
    if (auto local = link->remote_to_local_tab(remote)) remove_unlisted_tab(*mux, *local);
  }
  // Removing a tab prunes too; a window a tab left may be empty now.
  if (moved_between_windows) mux->prune_dead_windows();
  {
    std::lock_guard lock(link->window_mutex);
    for (auto id : windows_to_forget) link->remote_to_local_window_map.erase(id);
  }
  {
    std::lock_guard lock(link->tab_mutex);
    for (auto id : tabs_to_forget) link->remote_to_local_tab_map.erase(id);
  }
  {
    std::lock_guard lock(link->pane_mutex);
    for (auto id : panes_to_forget) link->remote_to_local_pane_map.erase(id);
  }
  co_return errors::Result<void>{};
}

}  // namespace mux_client
