// Public key authentication on libssh: the agent's keys, then each identity
// file whose public key the server takes, its private key opened with a
// passphrase asked as key-passphrase.h says. libssh's own loop over the
// files asks a passphrase once, without naming the key, and goes on to the
// server's password after a wrong one.

#include "logging/log.h"
#include "ssh/auth/key-passphrase.h"
#include "ssh/auth/password-tries.h"
#include "ssh/backend/identity-files.h"
#include "ssh/libssh/libssh-backend.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-inner.h"

namespace ssh {

namespace {

struct Key {
  ssh_key key = nullptr;
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() { reset(); }
  void reset() {
    if (key) libssh().ssh_key_free(key);
    key = nullptr;
  }
};

// libssh asks this for the passphrase of a key read without one: the key
// is then known to need one, and the read fails.
int note_passphrase_wanted(const char*, char*, size_t, int, int, void* wanted) {
  *static_cast<bool*>(wanted) = true;
  return -1;
}

// The private key of `path`, its passphrase asked when it has one. False
// when it could not be read or stayed locked.
errors::Result<bool> open_private_key(SessionInner& inner, const std::string& path, Key& out,
                                      LockedKey& locked) {
  bool wanted = false;
  if (libssh().ssh_pki_import_privkey_file(path.c_str(), nullptr, &note_passphrase_wanted,
                                           &wanted, &out.key) == SSH_OK) {
    return true;
  }
  out.reset();
  if (!wanted) {
    logging::warn(kAuthLogTarget, "cannot read the private key {}, skipping it", path);
    return false;
  }
  return ask_key_passphrase(
      inner.tx_event, path, password_prompts(inner.config),
      [&](const std::string& passphrase) -> errors::Result<PassphraseOutcome> {
        if (libssh().ssh_pki_import_privkey_file(path.c_str(), passphrase.c_str(), nullptr,
                                                 nullptr, &out.key) == SSH_OK) {
          return PassphraseOutcome::Opened;
        }
        out.reset();
        return PassphraseOutcome::Wrong;
      },
      locked);
}

// SSH_AUTH_SUCCESS or SSH_AUTH_PARTIAL when the key file was accepted,
// SSH_AUTH_DENIED when it was not offered or refused.
errors::Result<int> offer_identity_file(SessionInner& inner, ssh_session session,
                                        const std::string& path, LockedKey& locked) {
  Key public_key;
  Key private_key;
  const std::string public_path = path + ".pub";
  if (!path_exists(public_path) ||
      libssh().ssh_pki_import_pubkey_file(public_path.c_str(), &public_key.key) != SSH_OK) {
    public_key.reset();
    // No public half beside it: the private key gives it, once opened.
    auto opened = open_private_key(inner, path, private_key, locked);
    if (!opened) return std::unexpected(std::move(opened.error()));
    if (!*opened) return SSH_AUTH_DENIED;
    if (libssh().ssh_pki_export_privkey_to_pubkey(private_key.key, &public_key.key) != SSH_OK) {
      return SSH_AUTH_DENIED;
    }
  }
  const int offered = libssh().ssh_userauth_try_publickey(session, nullptr, public_key.key);
  if (offered == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
  if (offered != SSH_AUTH_SUCCESS) {
    logging::debug(kAuthLogTarget, "the server does not take the key {}", path);
    return SSH_AUTH_DENIED;
  }
  if (!private_key.key) {
    auto opened = open_private_key(inner, path, private_key, locked);
    if (!opened) return std::unexpected(std::move(opened.error()));
    if (!*opened) return SSH_AUTH_DENIED;
  }
  const int rc = libssh().ssh_userauth_publickey(session, nullptr, private_key.key);
  if (rc == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
  return rc;
}

}  // namespace

errors::Result<int> libssh_public_key_auth(SessionInner& inner, ssh_session session,
                                           LockedKey& locked) {
  if (inner.identity_agent()) {
    const int rc = libssh().ssh_userauth_agent(session, nullptr);
    if (rc == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
    if (rc == SSH_AUTH_SUCCESS || rc == SSH_AUTH_PARTIAL) return rc;
  }
  for (const std::string& path : identity_files(inner.config)) {
    if (!path_exists(path)) continue;
    auto rc = offer_identity_file(inner, session, path, locked);
    if (!rc || *rc != SSH_AUTH_DENIED) return rc;
  }
  return SSH_AUTH_DENIED;
}

}  // namespace ssh
