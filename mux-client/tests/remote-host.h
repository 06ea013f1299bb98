#pragma once

// A remote host on this machine for the SSH and TLS bootstrap tests: the
// real server program as a daemon in a private runtime directory, and an
// sshd whose sessions see that directory and find the real front end
// first on PATH. The local side gets a home of its own whose ssh_config
// reaches the sshd as the local user with a key made for it, the host key
// already known.
//
//   auto remote = RemoteHost::start({});      // null: see remote_host_failure()
//   env.set("HOME", remote->local_home());
//   domain.remote_address = remote->ssh_address();
//
// The destructor kills the daemon by its pid file and waits for it.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test-support/private-runtime.h"
#include "test-support/sshd-server.h"
#include "test-support/temp-dir.h"

namespace mux_client {

class RemoteHost {
 public:
  // `server_args` go after "--daemonize".
  static std::unique_ptr<RemoteHost> start(const std::vector<std::string>& server_args,
                                           std::string& failure);
  ~RemoteHost();

  // "127.0.0.1:<port>" of the sshd.
  std::string ssh_address() const;
  std::uint16_t ssh_port() const { return sshd_->port(); }
  const std::string& user() const { return user_; }
  std::string local_home() const { return local_home_.path().string(); }
  // The remote runtime directory: socket, pid file, log, pki/.
  std::filesystem::path remote_runtime() const { return remote_.runtime(); }
  const std::filesystem::path& remote_root() const { return remote_.root(); }
  std::string server_log() const;
  // The environment of the remote host's programs (runtime directory, home).
  test_support::EnvOverrides remote_env() const { return remote_.env(); }
  // The directory of the programs that the remote PATH starts with.
  static std::filesystem::path program_dir();

 private:
  RemoteHost() = default;

  test_support::PrivateRuntime remote_;
  test_support::TempDir local_home_;
  std::unique_ptr<test_support::SshdServer> sshd_;
  std::string user_;
  std::optional<pid_t> daemon_;
};

}  // namespace mux_client
