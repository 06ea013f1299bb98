#pragma once

// `ClientDomain`: the domain whose panes live in another process's
// multiplexer. Attaching connects a `Client`, checks the codec version and
// mirrors the server's windows, tabs and panes in the local registry
// (`reconcile`); the `ClientDomainLink` of one attachment holds the client
// and the maps from the server's ids to the local ones, and is shared with
// the domain's client panes.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "codec/payloads/tree-payloads.h"
#include "mux-client/client/client.h"
#include "mux/domain/domain.h"
#include "mux/registry/mux.h"

namespace mux_client {

struct ClientDomainLink {
  ClientDomainLink(Client client, std::optional<std::uint64_t> local_echo_threshold_ms,
                   bool overlay_lag_indicator, mux::DomainId local_domain_id)
      : client(std::move(client)),
        local_echo_threshold_ms(local_echo_threshold_ms),
        overlay_lag_indicator(overlay_lag_indicator),
        local_domain_id(local_domain_id) {}

  Client client;
  std::optional<std::uint64_t> local_echo_threshold_ms;
  bool overlay_lag_indicator = false;
  mux::DomainId local_domain_id = 0;

  // Lock order: each map lock guards its own map and is never held with
  // another of this link's locks (nor the domain's link lock). While one is
  // held the registry may be asked for panes, tabs and windows, so its
  // pane, tab and window locks (and a tab's own) come after a map lock;
  // the registry's subscriber lock comes before one, as notifications reach
  // the forwarding code with it held. None is held across a remote call.
  std::mutex window_mutex;
  std::unordered_map<mux::WindowId, mux::WindowId> remote_to_local_window_map;
  std::mutex tab_mutex;
  std::unordered_map<mux::TabId, mux::TabId> remote_to_local_tab_map;
  std::mutex pane_mutex;
  std::unordered_map<mux::PaneId, mux::PaneId> remote_to_local_pane_map;
  std::mutex focus_mutex;
  std::optional<mux::PaneId> focused_remote_pane_id;
  // How many times this client told the server of a focus change: a
  // listing asked for before the last of them does not know of it.
  std::uint64_t focus_changes_told = 0;
  std::uint64_t focus_changes();

  std::optional<mux::WindowId> remote_to_local_window(mux::WindowId remote);
  std::optional<mux::TabId> remote_to_local_tab(mux::TabId remote);
  std::optional<mux::PaneId> remote_to_local_pane(mux::PaneId remote);
  std::optional<mux::WindowId> local_to_remote_window(mux::WindowId local);
  void record_remote_to_local_window_mapping(mux::WindowId remote, mux::WindowId local);
  void record_remote_to_local_tab_mapping(mux::TabId remote, mux::TabId local);
  void remove_old_tab_mapping(mux::TabId remote);
  void remove_old_pane_mapping(mux::PaneId remote);
};

// Drops map entries whose local object is gone or holds no pane of the
// link's domain.
void expire_stale_mappings(ClientDomainLink& link);

// Makes the configured unix, TLS and multiplexed SSH domains of a program
// client domains: called once at start-up, before they are registered.
void install_client_domain_maker();

class ClientDomain final : public mux::Domain, public std::enable_shared_from_this<ClientDomain> {
 public:
  // Subscribes to the registry; the caller then registers the domain.
  static std::shared_ptr<ClientDomain> make_new(ClientDomainConfig config);

  std::shared_ptr<ClientDomainLink> link() const;
  const ClientDomainConfig& config() const { return config_; }
  std::optional<mux::TabId> local_to_remote_tab(mux::TabId local) const;

  executor::Task<errors::Result<std::shared_ptr<mux::Tab>>> spawn(
      mux::TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir, mux::WindowId window) override;
  executor::Task<errors::Result<std::shared_ptr<mux::Pane>>> split_pane(
      mux::SplitPaneSource source, mux::TabId tab, mux::PaneId pane_id,
      mux::SplitRequest request) override;
  executor::Task<errors::Result<std::shared_ptr<mux::Pane>>> spawn_pane(
      mux::TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir) override;
  // The server moves the pane; a full resync then finds its new tab here.
  executor::Task<errors::Result<MovedPane>> move_pane_to_new_tab(
      mux::PaneId pane, std::optional<mux::WindowId> window,
      std::optional<std::string> workspace_for_new_window) override;
  bool spawnable() const override { return true; }
  // The server's panes report their directories for its machine, which is
  // this one when the socket is reached directly.
  bool runs_on_this_machine() const override { return config_serves_from_this_machine(config_); }
  bool detachable() const override { return true; }
  mux::DomainId domain_id() const override { return local_domain_id_; }
  std::string domain_name() const override { return config_name(config_); }
  executor::Task<std::string> domain_label() const override;
  executor::Task<errors::Result<void>> attach(std::optional<mux::WindowId> window) override;
  errors::Result<void> detach() override;
  mux::AttachState state() const override;

  void perform_detach();
  executor::Task<errors::Result<void>> resync();
  // `focus_changes_at_request`: the link's count when the listing was asked
  // for; a tab keeps the active pane chosen here since then.
  static executor::Task<errors::Result<void>> reconcile(
      std::shared_ptr<ClientDomainLink> link, codec::ListPanesResponse panes,
      std::optional<mux::WindowId> primary,
      std::optional<std::uint64_t> focus_changes_at_request = std::nullopt);
  void process_remote_tab_title_change(mux::TabId remote, const std::string& title);
  void process_remote_window_title_change(mux::WindowId remote, const std::string& title);

  // The subscriber to the registry: forwards local changes to the server;
  // false (the subscription ends) once no client domain has the id.
  static bool on_mux_notification(mux::DomainId domain_id,
                                  const mux::MuxNotification& notification);

  // "unix mux ...", "TLS mux ...", "SSH mux ...".
  static std::string label_for(const ClientDomainConfig& config);

 private:
  explicit ClientDomain(ClientDomainConfig config);

  ClientDomainConfig config_;
  std::string label_;
  mux::DomainId local_domain_id_;
  mutable std::mutex link_mutex_;
  std::shared_ptr<ClientDomainLink> link_;
};

// The client domain registered under `id`, or "no such domain {}" / "domain
// {} is not a ClientDomain instance".
errors::Result<std::shared_ptr<ClientDomain>> client_domain_by_id(mux::Mux& mux, mux::DomainId id);
// The link of that domain: "invalid domain id {}", "domain {} is not a
// ClientDomain", "domain has no assigned client".
errors::Result<std::shared_ptr<ClientDomainLink>> link_for_domain(mux::DomainId id);

}  // namespace mux_client
