// The ssh-agent link and its worker.

#include "mux/ssh/agent-proxy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "errors/panic.h"
#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/registry/mux.h"
#include "startup-env/directories.h"

namespace mux {
namespace {

constexpr std::size_t kNoticeCapacity = 16;
constexpr std::string_view kProxiedMarker = "via proxy pid";
constexpr std::string_view kNoAgent = ".";

// 0, or the errno of the failure.
int make_symlink(const std::string& target, const std::filesystem::path& link) {
  return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : errno;
}

// The runtime directory may not exist yet when the first client types.
errors::Result<void> link_agent(const std::string& target, const std::filesystem::path& link) {
  if (auto made = startup_env::create_user_only_dirs(link.parent_path()); !made) return made;
  return replace_symlink(target, link);
}

std::string client_list(const std::vector<ClientInfo>& clients) {
  std::string out = "[\n";
  for (const ClientInfo& info : clients) {
    out += fmt::format("    ClientId {{ hostname: {:?}, username: {:?}, pid: {}, epoch: {}, id: {} }},\n",
                       info.client_id->hostname, info.client_id->username, info.client_id->pid,
                       info.client_id->epoch, info.client_id->id);
  }
  return out + "]";
}

}  // namespace

errors::Result<void> replace_symlink(const std::string& target, const std::filesystem::path& link) {
  const int first = make_symlink(target, link);
  if (first == 0) return {};
  const std::string first_text = errors::system_error("symlink", first).to_string();
  if (first != EEXIST) {
    return errors::failf("failed to create symlink {} -> {}: {}", link.string(), target,
                         first_text);
  }
  if (::unlink(link.c_str()) != 0) {
    return std::unexpected(errors::system_error("unlink", errno)
                               .add_context(fmt::format("failed to remove {}", link.string())));
  }
  const int second = make_symlink(target, link);
  if (second == 0) return {};
  return std::unexpected(errors::system_error("symlink", second)
                             .add_context(fmt::format("failed to create symlink {} -> {}: {}",
                                                      link.string(), target, first_text)));
}

std::unique_ptr<SshAgentProxy> SshAgentProxy::create(const std::filesystem::path& runtime_dir) {
  const std::filesystem::path sock_path =
      runtime_dir / fmt::format("agent.{}", static_cast<long>(::getpid()));
  if (auto inherited = resolve_ssh_auth_sock()) {
    if (auto linked = link_agent(*inherited, sock_path); !linked) {
      logging::error(kSshAgentLogTarget,
                     "failed to set {:?} to initial inherited SSH_AUTH_SOCK value of {:?}: {}",
                     sock_path.string(), *inherited, linked.error().to_string());
    }
  }
  auto [notifier, notices] = ssh::bounded_channel<Notice>(kNoticeCapacity);
  auto pending = std::make_shared<Pending>();
  std::unique_ptr<SshAgentProxy> proxy(new SshAgentProxy(sock_path, std::move(notifier), pending));
  try {
    proxy->worker_ = std::thread(run_worker, std::move(notices), std::move(pending));
  } catch (const std::system_error&) {
    errors::panic("failed to spawn thread");
  }
  return proxy;
}

SshAgentProxy::~SshAgentProxy() {
  std::error_code ignored;
  std::filesystem::remove(sock_path_, ignored);
  notifier_.reset();
  if (!worker_.joinable()) return;
  // The worker may hold the last reference to the registry that owns us.
  if (worker_.get_id() == std::this_thread::get_id()) {
    worker_.detach();
  } else {
    worker_.join();
  }
}

void SshAgentProxy::request_update() const {
  // The exchange pairs with the worker's: the input recorded before it is
  // seen by the update that this request joins.
  if (pending_->requested.exchange(true, std::memory_order_acq_rel)) return;
  pending_->wakes.fetch_add(1, std::memory_order_relaxed);
  (void)notifier_.try_send(Notice{});
}

void SshAgentProxy::run_worker(ssh::BoundedReceiver<Notice> notices,
                               std::shared_ptr<Pending> pending) {
  while (notices.recv()) {
    std::this_thread::sleep_for(kDebounce);
    while (std::holds_alternative<Notice>(notices.try_recv())) {
    }
    // After the drain: a request from now on queues a notice that stays.
    pending->requested.exchange(false, std::memory_order_acq_rel);
    auto mux = Mux::try_get();
    if (!mux) continue;
    if (SshAgentProxy* proxy = mux->ssh_agent_proxy()) proxy->update_target(mux->iter_clients());
  }
}

void SshAgentProxy::update_target(std::vector<ClientInfo> clients) {
  std::erase_if(clients, [](const ClientInfo& info) { return !info.client_id->ssh_auth_sock; });
  auto key = [](const ClientInfo& info) {
    ClientInfo::Time time = info.last_input;
    if (info.client_id->hostname.find(kProxiedMarker) != std::string::npos) {
      time += kProxiedClientBonus;
    }
    return time;
  };
  std::stable_sort(clients.begin(), clients.end(),
                   [&](const ClientInfo& a, const ClientInfo& b) { return key(a) > key(b); });
  logging::trace(kSshAgentLogTarget, "filtered to {}", client_list(clients));

  if (!clients.empty()) {
    const SharedClientId& latest = clients.front().client_id;
    {
      std::shared_lock lock(target_mutex_);
      if (current_target_ && (current_target_ == latest || *current_target_ == *latest)) return;
    }
    const std::string& agent = *latest->ssh_auth_sock;
    logging::trace(kSshAgentLogTarget, "Will update {} -> {}", sock_path_.string(), agent);
    {
      std::unique_lock lock(target_mutex_);
      current_target_ = latest;
    }
    if (auto linked = link_agent(agent, sock_path_); !linked) {
      logging::error(kSshAgentLogTarget, "Problem updating {} -> {}: {}", sock_path_.string(),
                     agent, linked.error().to_string());
    }
    return;
  }
  SharedClientId previous;
  {
    std::unique_lock lock(target_mutex_);
    previous = std::exchange(current_target_, nullptr);
  }
  if (!previous) return;
  logging::trace(kSshAgentLogTarget, "Updating agent to be bogus");
  if (auto linked = link_agent(std::string(kNoAgent), sock_path_); !linked) {
    logging::error(kSshAgentLogTarget, "Problem updating {} -> .: {}", sock_path_.string(),
                   linked.error().to_string());
  }
}

}  // namespace mux
