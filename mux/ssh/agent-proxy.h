#pragma once

// The ssh-agent link of a multiplexer: one stable path in the runtime
// directory, "agent." and the process id, kept as a symbolic link to the
// agent socket of the client that typed last. Clients that came through a
// proxy count their input 100 ms later than it was, so they win against a
// direct client that typed less than 100 ms after them. With no client
// offering an agent the link points at ".", which is no socket.
//
// The `Mux` owns one when `mux_enable_ssh_agent` is on and asks it to
// re-evaluate after recording the input of a client that offers an agent,
// or a client's departure; a worker thread does that at most once per
// 100 ms burst of requests.
// Only the first request of a burst wakes it: the others find the update
// already asked for and return at once (a key costs no wake of the worker).
//
//   auto proxy = SshAgentProxy::create(startup_env::runtime_dir());
//   proxy->request_update();       // never blocks
//
// Dropping the proxy removes the link and ends the worker.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "errors/error.h"
#include "mux/clients/client-id.h"
#include "ssh/session/bounded-channel.h"

namespace mux {

class Mux;

// Makes `link` a symbolic link to `target`, replacing whatever entry is there.
errors::Result<void> replace_symlink(const std::string& target, const std::filesystem::path& link);

class SshAgentProxy {
 public:
  static constexpr std::chrono::milliseconds kDebounce{100};
  static constexpr std::chrono::milliseconds kProxiedClientBonus{100};

  // Links the inherited agent at once, when there is one, and starts the
  // worker.
  static std::unique_ptr<SshAgentProxy> create(const std::filesystem::path& runtime_dir);
  SshAgentProxy(const SshAgentProxy&) = delete;
  SshAgentProxy& operator=(const SshAgentProxy&) = delete;
  ~SshAgentProxy();

  const std::filesystem::path& sock_path() const { return sock_path_; }

  // Queues a re-evaluation without waiting; one asked for and not begun yet
  // covers this request too.
  void request_update() const;
  // How many requests woke the worker, for tests.
  std::size_t wakes_sent() const { return pending_->wakes.load(); }
  // Points the link at the agent of the latest client among `clients`.
  void update_target(std::vector<ClientInfo> clients);

 private:
  struct Notice {};
  // Shared with the worker, which may outlive the proxy for a moment.
  struct Pending {
    // Set by the request that wakes the worker, cleared by the worker just
    // before it reads the clients: a request after that wakes it again.
    std::atomic<bool> requested{false};
    std::atomic<std::size_t> wakes{0};
  };
  SshAgentProxy(std::filesystem::path sock_path, ssh::BoundedSender<Notice> notifier,
                std::shared_ptr<Pending> pending)
      : sock_path_(std::move(sock_path)),
        notifier_(std::move(notifier)),
        pending_(std::move(pending)) {}
  static void run_worker(ssh::BoundedReceiver<Notice> notices, std::shared_ptr<Pending> pending);

  std::filesystem::path sock_path_;
  ssh::BoundedSender<Notice> notifier_;
  std::shared_ptr<Pending> pending_;
  std::shared_mutex target_mutex_;
  SharedClientId current_target_;
  std::thread worker_;
};

}  // namespace mux
