// The client domain: its label, links, spawning, splitting and detaching.

#include "mux-client/domain/client-domain.h"

#include "mux-client/domain/tab-placement.h"

#include "logging/log.h"
#include "mux-client/client/client-errors.h"
#include "mux-client/log-targets.h"
#include "mux-client/pane/client-pane.h"
#include "mux/domain/client-domain-maker.h"
#include "mux/pane/unknown-ids.h"
#include "mux/tab/tab.h"
#include "term/osc/titles.h"

namespace mux_client {

namespace {

std::string optional_text(std::optional<std::uint64_t> value) {
  return value ? fmt::format("Some({})", *value) : std::string("None");
}

template <class Map, class Key>
std::optional<typename Map::mapped_type> lookup(std::mutex& mutex, Map& map, Key key) {
  std::lock_guard lock(mutex);
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

bool holds_domain_pane(mux::Tab& tab, mux::DomainId domain) {
  for (const auto& positioned : tab.iter_panes_ignoring_zoom()) {
    if (positioned.pane && positioned.pane->domain_id() == domain) return true;
  }
  return false;
}

}  // namespace

std::optional<mux::WindowId> ClientDomainLink::remote_to_local_window(mux::WindowId remote) {
  return lookup(window_mutex, remote_to_local_window_map, remote);
}
std::optional<mux::TabId> ClientDomainLink::remote_to_local_tab(mux::TabId remote) {
  return lookup(tab_mutex, remote_to_local_tab_map, remote);
}

std::optional<mux::PaneId> ClientDomainLink::remote_to_local_pane(mux::PaneId remote) {
  std::lock_guard lock(pane_mutex);
  if (auto it = remote_to_local_pane_map.find(remote); it != remote_to_local_pane_map.end()) {
    return it->second;
  }
  auto mux = mux::Mux::try_get();
  if (!mux) return std::nullopt;
  for (const auto& pane : mux->iter_panes()) {
    if (pane->domain_id() != local_domain_id) continue;
    auto client_pane = std::dynamic_pointer_cast<ClientPane>(pane);
    if (client_pane && client_pane->remote_pane_id() == remote) {
      remote_to_local_pane_map[remote] = pane->pane_id();
      return pane->pane_id();
    }
  }
  return std::nullopt;
}

std::optional<mux::WindowId> ClientDomainLink::local_to_remote_window(mux::WindowId local) {
  std::lock_guard lock(window_mutex);
  for (const auto& [remote, mapped] : remote_to_local_window_map) {
    if (mapped == local) return remote;
  }
  return std::nullopt;
}

void ClientDomainLink::record_remote_to_local_window_mapping(mux::WindowId remote,
                                                             mux::WindowId local) {
  std::lock_guard lock(window_mutex);
  remote_to_local_window_map[remote] = local;
  logging::trace(kDomainLogTarget, "record_remote_to_local_window_mapping: {} -> {}", remote,
                 local);
}

void ClientDomainLink::record_remote_to_local_tab_mapping(mux::TabId remote, mux::TabId local) {
  std::lock_guard lock(tab_mutex);
  std::optional<std::uint64_t> prior;
  if (auto it = remote_to_local_tab_map.find(remote); it != remote_to_local_tab_map.end()) {
    prior = it->second;
  }
  remote_to_local_tab_map[remote] = local;
  logging::trace(kDomainLogTarget,
                 "record_remote_to_local_tab_mapping: {} -> {} (prior={}, domain={})", remote,
                 local, optional_text(prior), local_domain_id);
}

void ClientDomainLink::remove_old_tab_mapping(mux::TabId remote) {
  std::lock_guard lock(tab_mutex);
  std::optional<std::uint64_t> removed;
  if (auto it = remote_to_local_tab_map.find(remote); it != remote_to_local_tab_map.end()) {
    removed = it->second;
    remote_to_local_tab_map.erase(it);
  }
  logging::trace(kDomainLogTarget, "remove_old_tab_mapping: {} -> {}", remote,
                 optional_text(removed));
}

std::uint64_t ClientDomainLink::focus_changes() {
  std::lock_guard lock(focus_mutex);
  return focus_changes_told;
}

void ClientDomainLink::remove_old_pane_mapping(mux::PaneId remote) {
  std::lock_guard lock(pane_mutex);
  remote_to_local_pane_map.erase(remote);
}

void expire_stale_mappings(ClientDomainLink& link) {
  auto mux = mux::Mux::try_get();
  if (!mux) return;
  {
    std::lock_guard lock(link.pane_mutex);
    std::erase_if(link.remote_to_local_pane_map,
                  [&](const auto& entry) { return !mux->get_pane(entry.second); });
  }
  {
    std::lock_guard lock(link.tab_mutex);
    std::erase_if(link.remote_to_local_tab_map, [&](const auto& entry) {
      auto tab = mux->get_tab(entry.second);
      if (!tab) return true;
      if (holds_domain_pane(*tab, link.local_domain_id)) return false;
      logging::trace(kDomainLogTarget,
                     "expire_stale_mappings: domain: {}. will remove {} -> {} tab mapping "
                     "because tab contains no panes from this domain",
                     link.local_domain_id, entry.first, entry.second);
      return true;
    });
  }
  std::lock_guard lock(link.window_mutex);
  std::erase_if(link.remote_to_local_window_map, [&](const auto& entry) {
    auto window = mux->get_window(entry.second);
    if (!window) return true;
    for (const auto& tab : (*window)->tabs()) {
      if (holds_domain_pane(*tab, link.local_domain_id)) return false;
    }
    return true;
  });
}

std::string ClientDomain::label_for(const ClientDomainConfig& config) {
  if (const auto* unix = std::get_if<config::UnixDomain>(&config)) {
    return fmt::format("unix mux {}", config::socket_path(*unix).string());
  }
  if (const auto* tls = std::get_if<config::TlsDomainClient>(&config)) {
    return fmt::format("TLS mux {}", tls->remote_address);
  }
  const auto& ssh = std::get<config::SshDomain>(config);
  if (ssh.username) return fmt::format("SSH mux {}@{}", *ssh.username, ssh.remote_address);
  return fmt::format("SSH mux {}", ssh.remote_address);
}

ClientDomain::ClientDomain(ClientDomainConfig config)
    : config_(std::move(config)), label_(label_for(config_)), local_domain_id_(mux::alloc_domain_id()) {}

std::shared_ptr<ClientDomain> ClientDomain::make_new(ClientDomainConfig config) {
  auto domain = std::shared_ptr<ClientDomain>(new ClientDomain(std::move(config)));
  if (auto mux = mux::Mux::try_get()) {
    mux->subscribe([id = domain->local_domain_id_](mux::MuxNotification notification) {
      return on_mux_notification(id, notification);
    });
  }
  return domain;
}

std::shared_ptr<ClientDomainLink> ClientDomain::link() const {
  std::lock_guard lock(link_mutex_);
  return link_;
}

std::optional<mux::TabId> ClientDomain::local_to_remote_tab(mux::TabId local) const {
  auto held = link();
  if (!held) return std::nullopt;
  std::lock_guard lock(held->tab_mutex);
  for (const auto& [remote, mapped] : held->remote_to_local_tab_map) {
    if (mapped == local) return remote;
  }
  return std::nullopt;
}

executor::Task<std::string> ClientDomain::domain_label() const { co_return label_; }

mux::AttachState ClientDomain::state() const {
  return link() ? mux::AttachState::Attached : mux::AttachState::Detached;
}

errors::Result<void> ClientDomain::detach() {
  perform_detach();
  return {};
}

void ClientDomain::perform_detach() {
  logging::info(kDomainLogTarget, "detached domain {}", local_domain_id_);
  {
    std::lock_guard lock(link_mutex_);
    link_.reset();
  }
  if (auto mux = mux::Mux::try_get()) mux->remove_domain_panes(local_domain_id_);
}

executor::Task<errors::Result<std::shared_ptr<mux::Pane>>> ClientDomain::spawn_pane(
    mux::TerminalSize, std::optional<pty::CommandBuilder>, std::optional<std::string>) {
  co_return errors::fail("spawn_pane not implemented for ClientDomain");
}

executor::Task<errors::Result<std::shared_ptr<mux::Tab>>> ClientDomain::spawn(
    mux::TerminalSize size, std::optional<pty::CommandBuilder> command,
    std::optional<std::string> command_dir, mux::WindowId window) {
  auto held = link();
  if (!held) co_return errors::fail("domain is not attached");
  auto mux = mux::Mux::get();
  codec::SpawnV2 request;
  request.domain = config::SpawnTabDomain{config::SpawnTabDomain::Kind::DefaultDomain, {}, 0};
  request.window_id = held->local_to_remote_window(window);
  request.command = std::move(command);
  request.command_dir = std::move(command_dir);
  request.size = size;
  request.workspace = mux->active_workspace();
  auto reply = co_await held->client.spawn_v2(std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  held->record_remote_to_local_window_mapping(reply->window_id, window);
  if (listed_pane(*held, *mux, reply->pane_id)) {
    if (auto local = held->remote_to_local_tab(reply->tab_id)) {
      if (auto tab = mux->get_tab(*local)) {
        // Listed into a window of its own, not the one it was spawned for.
        bool shown = false;
        if (auto held_window = mux->get_window(window))
          shown = (*held_window)->idx_by_id(tab->tab_id()).has_value();
        if (!shown) {
          if (auto added = mux->add_tab_to_window(tab, window); !added) {
            co_return std::unexpected(std::move(added.error()));
          }
        }
        if (leave_other_windows(*mux, tab->tab_id(), window)) mux->prune_dead_windows();
        co_return tab;
      }
    }
  }
  auto pane = std::make_shared<ClientPane>(held, reply->tab_id, reply->pane_id, size,
                                           std::string(term::kInitialTitle));
  auto tab = std::make_shared<mux::Tab>(size);
  tab->assign_pane(pane);
  held->remove_old_tab_mapping(reply->tab_id);
  held->record_remote_to_local_tab_mapping(reply->tab_id, tab->tab_id());
  if (auto added = mux->add_tab_and_active_pane(tab); !added) {
    co_return std::unexpected(std::move(added.error()));
  }
  if (auto added = mux->add_tab_to_window(tab, window); !added) {
    co_return std::unexpected(std::move(added.error()));
  }
  co_return tab;
}

executor::Task<errors::Result<std::shared_ptr<mux::Pane>>> ClientDomain::split_pane(
    mux::SplitPaneSource source, mux::TabId tab_id, mux::PaneId pane_id,
    mux::SplitRequest split_request) {
  auto held = link();
  if (!held) co_return errors::fail("domain is not attached");
  auto mux = mux::Mux::get();
  auto tab = mux->get_tab(tab_id);
  if (!tab) co_return mux::no_such_tab(tab_id);
  auto pane = mux->get_pane(pane_id);
  if (!pane) co_return mux::no_such_pane(pane_id);
  auto client_pane = std::dynamic_pointer_cast<ClientPane>(pane);
  if (!client_pane) co_return errors::failf("pane_id {} is not a ClientPane", pane_id);
  codec::SplitPane request;
  request.pane_id = client_pane->remote_pane_id();
  request.split_request = split_request;
  if (auto* spawn = std::get_if<mux::SplitPaneSource::Spawn>(&source.value)) {
    request.command = std::move(spawn->command);
    request.command_dir = std::move(spawn->command_dir);
  } else {
    request.move_pane_id = std::get<mux::SplitPaneSource::Move>(source.value).move_pane_id;
  }
  request.domain = config::SpawnTabDomain{config::SpawnTabDomain::Kind::CurrentPaneDomain, {}, 0};
  auto reply = co_await held->client.split_pane(std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  if (auto listed = listed_pane(*held, *mux, reply->pane_id)) co_return listed;
  auto new_pane = std::make_shared<ClientPane>(held, reply->tab_id, reply->pane_id, reply->size,
                                               std::string(term::kInitialTitle));
  std::optional<std::size_t> index;
  for (const auto& positioned : tab->iter_panes()) {
    if (positioned.pane && positioned.pane->pane_id() == pane_id) index = positioned.index;
  }
  if (!index) co_return mux::no_such_pane(pane_id);
  (void)tab->split_and_insert(*index, split_request, new_pane);
  if (auto added = mux->add_pane(new_pane); !added) {
    co_return std::unexpected(std::move(added.error()));
  }
  co_return std::shared_ptr<mux::Pane>(new_pane);
}

executor::Task<errors::Result<mux::Domain::MovedPane>> ClientDomain::move_pane_to_new_tab(
    mux::PaneId pane_id, std::optional<mux::WindowId> window,
    std::optional<std::string> workspace_for_new_window) {
  auto held = link();
  if (!held) co_return errors::fail("domain is not attached");
  auto mux = mux::Mux::get();
  auto pane = mux->get_pane(pane_id);
  if (!pane) co_return mux::no_such_pane(pane_id);
  auto client_pane = std::dynamic_pointer_cast<ClientPane>(pane);
  if (!client_pane) co_return errors::failf("pane_id {} is not a ClientPane", pane_id);
  std::optional<mux::WindowId> remote_window;
  if (window) {
    if (auto current = link()) remote_window = current->local_to_remote_window(*window);
  }
  codec::MovePaneToNewTab request{client_pane->remote_pane_id(), remote_window,
                                  std::move(workspace_for_new_window)};
  auto reply = co_await held->client.move_pane_to_new_tab(std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  if (auto current = link()) {
    auto panes = co_await current->client.list_panes();
    if (!panes) co_return std::unexpected(std::move(panes.error()));
    auto reconciled = co_await reconcile(current, std::move(*panes), std::nullopt);
    if (!reconciled) co_return std::unexpected(std::move(reconciled.error()));
  }
  // The maps of the link this call began with: a detach meanwhile leaves
  // them as they were.
  auto local_tab = held->remote_to_local_tab(reply->tab_id);
  if (!local_tab) co_return errors::failf("remote tab {} didn't resolve after resync", reply->tab_id);
  std::optional<mux::WindowId> local_window;
  if (auto current = link()) local_window = current->remote_to_local_window(reply->window_id);
  if (!local_window) {
    co_return errors::failf("remote window {} didn't resolve after resync", reply->window_id);
  }
  auto tab = mux->get_tab(*local_tab);
  if (!tab) co_return errors::failf("local tab {} is invalid", *local_tab);
  co_return MovedPane{std::pair{tab, *local_window}};
}

void ClientDomain::process_remote_tab_title_change(mux::TabId remote, const std::string& title) {
  auto held = link();
  if (!held) return;
  auto local = held->remote_to_local_tab(remote);
  auto mux = mux::Mux::try_get();
  if (!local || !mux) return;
  if (auto tab = mux->get_tab(*local)) tab->set_title(title);
}

void ClientDomain::process_remote_window_title_change(mux::WindowId remote,
                                                      const std::string& title) {
  auto held = link();
  if (!held) return;
  auto local = held->remote_to_local_window(remote);
  auto mux = mux::Mux::try_get();
  if (!local || !mux) return;
  if (auto window = mux->get_window_mut(*local)) (*window)->set_title(title);
}

errors::Result<std::shared_ptr<ClientDomain>> client_domain_by_id(mux::Mux& mux, mux::DomainId id) {
  auto domain = mux.get_domain(id);
  if (!domain) return std::unexpected(no_such_domain(id));
  auto client = std::dynamic_pointer_cast<ClientDomain>(domain);
  if (!client) return std::unexpected(not_a_client_domain_instance(id));
  return client;
}

errors::Result<std::shared_ptr<ClientDomainLink>> link_for_domain(mux::DomainId id) {
  auto mux = mux::Mux::get();
  auto domain = mux->get_domain(id);
  if (!domain) return errors::failf("invalid domain id {}", id);
  auto client = std::dynamic_pointer_cast<ClientDomain>(domain);
  if (!client) return errors::failf("domain {} is not a ClientDomain", id);
  auto held = client->link();
  if (!held) return errors::fail("domain has no assigned client");
  return held;
}

void install_client_domain_maker() {
  mux::set_client_domain_maker(
      [](mux::ClientDomainConfig config) -> std::shared_ptr<mux::Domain> {
        return ClientDomain::make_new(std::move(config.value));
      },
      [](const mux::Domain& domain) { return dynamic_cast<const ClientDomain*>(&domain) != nullptr; });
}

}  // namespace mux_client
