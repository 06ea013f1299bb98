// The unix listeners, then the TLS listeners, in configuration order.

#include "mux-server/listeners/spawn-listeners.h"

#include <memory>
#include <thread>
#include <vector>

#include "mux-server-sessions/local/local-listener.h"
#include "mux-server/listeners/socket-cleanup.h"
#include "mux-server/ossl/tls-listener.h"
#include "startup-env/environment.h"

namespace mux_server {

errors::Result<void> spawn_listeners(const config::Config& config) {
  // Written while no listener thread runs yet: threads read the environment.
  for (const auto& domain : config.unix_domains) {
    startup_env::env_set("TONDREL_TTY_UNIX_SOCKET", config::socket_path(domain).string());
  }
  for (const auto& domain : config.unix_domains) {
    auto listener = mux_server_sessions::LocalListener::with_domain(domain);
    if (!listener) return std::unexpected(std::move(listener.error()));
    remember_bound_socket((*listener)->socket_path());
    std::thread([listener = std::shared_ptr<mux_server_sessions::LocalListener>(std::move(*listener))] {
      listener->run();
    }).detach();
  }
  for (const auto& server : config.tls_servers) {
    if (auto spawned = ossl::spawn_tls_listener(server); !spawned) return spawned;
  }
  return {};
}

}  // namespace mux_server
