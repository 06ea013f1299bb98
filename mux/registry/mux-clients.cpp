// Attached clients, the identity an operation runs for, and workspaces:
// each client's active one, renaming, fresh names and pane counts.

#include <algorithm>
#include <array>
#include <random>

#include "mux/options/mux-options.h"
#include "mux/registry/mux.h"
#include "mux/ssh/agent-proxy.h"
#include "mux/tab/tab.h"

namespace mux {
namespace {

constexpr std::array<std::string_view, 24> kAdjectives = {
    "amber", "bold",   "brisk",  "calm",  "clever", "crisp", "dapper", "eager",
    "fancy", "gentle", "glad",   "hardy", "jolly",  "keen",  "lively", "lucky",
    "mellow", "nimble", "proud", "quiet", "rapid",  "sunny", "tidy",   "witty"};
constexpr std::array<std::string_view, 24> kNouns = {
    "badger", "beacon", "canyon", "cedar",  "comet",  "delta", "ember",  "falcon",
    "fjord",  "garden", "harbor", "island", "lantern", "meadow", "otter", "pebble",
    "prairie", "quartz", "river", "summit", "thicket", "tundra", "valley", "willow"};

ClientInfo::Time now() {
  return std::chrono::time_point_cast<ClientInfo::Time::duration>(std::chrono::system_clock::now());
}

// The clock's time, or a microsecond after the last time handed out when the
// clock has not moved past it: "the client that typed last" must be one.
ClientInfo::Time input_time_after(ClientInfo::Time& last) {
  last = std::max(now(), last + ClientInfo::Time::duration(1));
  return last;
}

std::string default_workspace_name() {
  return current_options().default_workspace.value_or("default");
}

}  // namespace

void Mux::register_client(const SharedClientId& client) {
  std::unique_lock lock(clients_mutex_);
  ClientInfo info{client, now(), std::nullopt, input_time_after(last_input_time_), std::nullopt};
  clients_.insert_or_assign(*client, std::move(info));
}

void Mux::unregister_client(const ClientId& client) {
  {
    std::unique_lock lock(clients_mutex_);
    clients_.erase(client);
  }
  // The link must not keep pointing at the agent of a client that is gone.
  if (agent_proxy_) agent_proxy_->request_update();
}

std::vector<ClientInfo> Mux::iter_clients() const {
  std::shared_lock lock(clients_mutex_);
  std::vector<ClientInfo> out;
  for (const auto& [id, info] : clients_) out.push_back(info);
  return out;
}

void Mux::client_had_input(const ClientId& client) {
  {
    std::unique_lock lock(clients_mutex_);
    if (auto it = clients_.find(client); it != clients_.end()) {
      it->second.last_input = input_time_after(last_input_time_);
    }
  }
  // A client that offers no agent never becomes the link's target: its keys
  // need no update, nor the wake of the proxy's worker on the key's road.
  if (agent_proxy_ && client.ssh_auth_sock) agent_proxy_->request_update();
}

void Mux::record_input_for_current_identity() {
  std::shared_lock lock(identity_mutex_);
  if (identity_) client_had_input(*identity_);
}

void Mux::record_focus_for_client(const ClientId& client, PaneId pane_id) {
  std::optional<PaneId> previous;
  {
    std::unique_lock lock(clients_mutex_);
    if (auto it = clients_.find(client); it != clients_.end()) {
      previous = std::exchange(it->second.focused_pane_id, pane_id);
    }
  }
  if (previous == pane_id) return;
  if (previous) {
    if (auto pane = get_pane(*previous)) pane->focus_changed(false);
  }
  if (auto pane = get_pane(pane_id)) pane->focus_changed(true);
}

void Mux::record_focus_for_current_identity(PaneId pane) {
  std::shared_lock lock(identity_mutex_);
  if (identity_) record_focus_for_client(*identity_, pane);
}

std::optional<FocusedPane> Mux::resolve_focused_pane(const ClientId& client) const {
  std::optional<PaneId> pane;
  {
    std::shared_lock lock(clients_mutex_);
    if (auto it = clients_.find(client); it != clients_.end()) pane = it->second.focused_pane_id;
  }
  if (!pane) return std::nullopt;
  auto location = resolve_pane_id(*pane);
  if (!location) return std::nullopt;
  return FocusedPane{location->domain_id, location->window_id, location->tab_id, *pane};
}

SharedClientId Mux::replace_identity(SharedClientId identity) {
  std::unique_lock lock(identity_mutex_);
  return std::exchange(identity_, std::move(identity));
}

SharedClientId Mux::active_identity() const {
  std::shared_lock lock(identity_mutex_);
  return identity_;
}

std::string Mux::active_workspace() const {
  std::shared_lock lock(identity_mutex_);
  return active_workspace_for_client(identity_);
}

std::string Mux::active_workspace_for_client(const SharedClientId& client) const {
  if (client) {
    std::shared_lock lock(clients_mutex_);
    if (auto it = clients_.find(*client); it != clients_.end() && it->second.active_workspace) {
      return *it->second.active_workspace;
    }
  }
  return default_workspace_name();
}

void Mux::set_active_workspace(const std::string& workspace) {
  if (SharedClientId identity = active_identity()) set_active_workspace_for_client(identity, workspace);
}

// Subscribers read the registry while they are told, so that a change is
// told once the registry's locks are released.
void Mux::set_active_workspace_for_client(const SharedClientId& client,
                                          const std::string& workspace) {
  MuxNotification::ActiveWorkspaceChanged changed;
  {
    std::unique_lock lock(clients_mutex_);
    auto it = clients_.find(*client);
    if (it == clients_.end()) return;
    it->second.active_workspace = workspace;
    changed.client_id = it->second.client_id;
  }
  notify(changed);
}

std::vector<std::string> Mux::iter_workspaces() const {
  std::vector<std::string> names;
  {
    std::shared_lock lock(windows_mutex_);
    for (const auto& [id, window] : windows_) names.push_back(window.workspace());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string Mux::generate_workspace_name() const {
  const std::vector<std::string> used = iter_workspaces();
  auto in_use = [&](const std::string& name) {
    return std::binary_search(used.begin(), used.end(), name);
  };
  // From a random place, every adjective-noun pair once; when all are taken
  // the names are numbered, and one of those is free among finitely many.
  thread_local std::mt19937 random{std::random_device{}()};
  const std::size_t pairs = kAdjectives.size() * kNouns.size();
  const std::size_t start = std::uniform_int_distribution<std::size_t>(0, pairs - 1)(random);
  for (std::size_t k = 0; k < pairs; ++k) {
    const std::size_t at = (start + k) % pairs;
    std::string name =
        fmt::format("{}-{}", kAdjectives[at / kNouns.size()], kNouns[at % kNouns.size()]);
    if (!in_use(name)) return name;
  }
  for (std::size_t n = 1;; ++n) {
    std::string name = fmt::format("workspace-{}", n);
    if (!in_use(name)) return name;
  }
}

void Mux::rename_workspace(const std::string& old_name, const std::string& new_name) {
  if (old_name == new_name) return;
  const std::vector<std::string> names = iter_workspaces();
  const bool had_windows = std::binary_search(names.begin(), names.end(), old_name);
  notify(MuxNotification::WorkspaceRenamed{old_name, new_name, had_windows});
  {
    std::unique_lock lock(windows_mutex_);
    for (auto& [id, window] : windows_) {
      if (window.workspace() == old_name) window.set_workspace(new_name);
    }
  }
  recompute_pane_count();
  std::vector<MuxNotification::ActiveWorkspaceChanged> changed;
  {
    std::unique_lock lock(clients_mutex_);
    for (auto& [id, info] : clients_) {
      if (info.active_workspace == old_name) {
        info.active_workspace = new_name;
        changed.push_back({info.client_id});
      }
    }
  }
  for (const auto& notification : changed) notify(notification);
}

bool Mux::is_workspace_empty(const std::string& workspace) const {
  std::shared_lock lock(pane_counts_mutex_);
  auto it = num_panes_by_workspace_.find(workspace);
  return it == num_panes_by_workspace_.end() || it->second == 0;
}

void Mux::recompute_pane_count() {
  std::map<std::string, std::size_t> counts;
  {
    std::shared_lock lock(windows_mutex_);
    for (const auto& [id, window] : windows_) {
      for (const auto& tab : window.tabs()) {
        // A tab busy elsewhere abandons the recount; the next one catches up.
        auto count = tab->count_panes();
        if (!count) return;
        counts[window.workspace()] += *count;
      }
    }
  }
  std::unique_lock lock(pane_counts_mutex_);
  num_panes_by_workspace_ = std::move(counts);
}

}  // namespace mux
