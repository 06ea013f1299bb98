#pragma once

// OpenSSH's sshd on 127.0.0.1 for tests: its own configuration, host key,
// authorized_keys and internal-sftp in a temporary directory, stopped with
// the object. Client keys are made with ssh-keygen beside it; an ssh-agent
// can be started and loaded with ssh-add.
//
//   auto sshd = test_support::SshdServer::start();
//   auto key = sshd->make_client_key("plain");           // authorized
//   auto options = sshd->client_options(dir);             // hostname, port, user...
//
// The server runs as the test's user (root in CI) and accepts public keys
// only, unless `password_users` is set.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test-support/background-process.h"
#include "test-support/temp-dir.h"

namespace test_support {

struct SshdSettings {
  // Extra lines for sshd_config.
  std::vector<std::string> extra_config;
  // Accept passwords (needs a run as root).
  bool passwords = false;
  // "NAME=value" entries (no blanks) for every session's environment; a
  // HOME among them replaces the empty home of its own.
  std::vector<std::string> session_env;
  // Log every authentication attempt ("Failed password for ...") to a file
  // that `log()` reads; otherwise errors only, on the test's stderr.
  bool log_attempts = false;
};

class SshdServer {
 public:
  // Nothing when sshd or ssh-keygen is missing or the server did not come up.
  static std::unique_ptr<SshdServer> start(const SshdSettings& settings = {});
  ~SshdServer();

  std::uint16_t port() const { return port_; }
  const std::filesystem::path& dir() const { return dir_.path(); }
  // The server's host public key line ("ssh-ed25519 AAAA...").
  const std::string& host_public_key() const { return host_public_key_; }

  // A new ed25519 key pair under dir()/keys/<name>, with a passphrase when
  // one is given; its public key is authorized when `authorize` holds.
  // Returns the private key's path.
  std::string make_client_key(const std::string& name, const std::string& passphrase = {},
                              bool authorize = true);

  // The server's processes that hold its connections (one per connection,
  // besides the listener): killing one drops that connection, stopping one
  // makes its client wait for ever.
  std::vector<int> connection_processes() const;

  // What the server logged so far; empty unless it logs attempts.
  std::string log() const;

  // The resolved options of a connection to this server as the local user,
  // with no identity files and no agent, known_hosts in `known_hosts`.
  std::map<std::string, std::string> client_options(const std::string& known_hosts) const;

 private:
  SshdServer() = default;
  TempDir dir_;
  std::uint16_t port_ = 0;
  std::string host_public_key_;
  std::optional<BackgroundProcess> process_;
};

// ssh-agent on a socket of its own, stopped with the object.
class SshAgent {
 public:
  static std::unique_ptr<SshAgent> start(const std::filesystem::path& socket);
  ~SshAgent();
  const std::string& socket() const { return socket_; }
  // ssh-add of a key without passphrase; whether it worked.
  bool add(const std::string& key) const;

 private:
  SshAgent() = default;
  std::string socket_;
  std::optional<BackgroundProcess> process_;
};

// A local user with a random password, removed with the object; needs root.
class ThrowawayUser {
 public:
  static std::unique_ptr<ThrowawayUser> create();
  ~ThrowawayUser();
  const std::string& name() const { return name_; }
  const std::string& password() const { return password_; }

 private:
  ThrowawayUser() = default;
  std::string name_;
  std::string password_;
};

}  // namespace test_support
