// Host key verification on libssh: the fingerprint as ssh-keygen shows it,
// then libssh's own check against each listed known_hosts file in turn, so
// that a changed key recorded in any of them is reported as changed.

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "ssh/host-key/host-key-check.h"
#include "ssh/libssh/libssh-backend.h"
#include "ssh/session/session-inner.h"

namespace ssh {

namespace {

constexpr std::string_view kOtherKeyType =
    "The host key for this server was not found, but another\ntype of key exists. An attacker "
    "might change the default\nserver key to confuse your client into thinking the key\ndoes not "
    "exist";

errors::Result<std::string> server_fingerprint(ssh_session session) {
  ssh_key key = nullptr;
  if (libssh().ssh_get_server_publickey(session, &key) != SSH_OK || !key) {
    const char* text = libssh().ssh_get_error(session);
    return errors::fail(text && *text ? text : "failed to get server public key");
  }
  unsigned char* hash = nullptr;
  size_t length = 0;
  const int rc = libssh().ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length);
  libssh().ssh_key_free(key);
  if (rc != SSH_OK || !hash) {
    const char* text = libssh().ssh_get_error(session);
    return errors::fail(text && *text ? text : "failed to get public key hash");
  }
  // As ssh-keygen -l shows it, so that the two can be compared.
  std::string out = "SHA256:" + base64_unpadded({hash, length});
  libssh().ssh_clean_pubkey_hash(&hash);
  return out;
}

}  // namespace

errors::Result<void> libssh_verify_host(SessionInner& inner, ssh_session session,
                                        const std::string& host, std::uint16_t port) {
  auto fingerprint = server_fingerprint(session);
  if (!fingerprint) return std::unexpected(std::move(fingerprint.error()));
  const std::vector<std::string> files = known_hosts_files(inner.config);

  // The first file is the one the session was set up with.
  const std::size_t checks = std::max<std::size_t>(files.size(), 1);
  for (std::size_t i = 0; i < checks; ++i) {
    if (i > 0) libssh().ssh_options_set(session, SSH_OPTIONS_KNOWNHOSTS, files[i].c_str());
    const std::optional<std::string> file =
        files.empty() ? std::nullopt : std::optional<std::string>(files[i]);
    switch (libssh().ssh_session_is_known_server(session)) {
      case SSH_KNOWN_HOSTS_OK:
        return {};
      case SSH_KNOWN_HOSTS_CHANGED:
        return report_mismatch(inner, fmt::format("{}:{}", host, port), *fingerprint, file);
      case SSH_KNOWN_HOSTS_OTHER:
        return errors::fail(std::string(kOtherKeyType));
      case SSH_KNOWN_HOSTS_NOT_FOUND:
      case SSH_KNOWN_HOSTS_UNKNOWN:
        continue;
      case SSH_KNOWN_HOSTS_ERROR:
      default: {
        const char* text = libssh().ssh_get_error(session);
        return errors::fail(text && *text ? text : "unknown error in ssh_session_is_known_server");
      }
    }
  }

  if (auto trusted = ask_to_trust(inner, libssh_trust_question(host, port, *fingerprint)); !trusted) {
    return trusted;
  }
  if (files.empty()) return {};
  libssh().ssh_options_set(session, SSH_OPTIONS_KNOWNHOSTS, files.front().c_str());
  // A new file is made private before libssh appends to it.
  if (int fd = ::open(files.front().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
    ::close(fd);
  }
  if (libssh().ssh_session_update_known_hosts(session) != SSH_OK) {
    const char* text = libssh().ssh_get_error(session);
    return errors::fail(text && *text ? text : "error updating known hosts file");
  }
  return {};
}

}  // namespace ssh
