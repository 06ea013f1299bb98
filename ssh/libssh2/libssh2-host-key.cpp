// Host key verification on libssh2: every listed known_hosts file is read
// line by line (lines libssh2 cannot read are skipped), then the key is
// checked once against all of them, so that a changed key in any file is a
// mismatch; an accepted key is appended to the first file as one line.

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh/host-key/host-key-check.h"
#include "ssh/libssh2/libssh2-backend.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-inner.h"

namespace ssh {

namespace {

// The name is shown to the user in the trust question; the format is the key type bits needed for
// a known_hosts entry.
struct KeyType {
  std::string_view name;
  int format;
};

// libssh2 numbers key types one way for a session's host key and another way for known_hosts
// entries, so the value from `libssh2_session_hostkey` cannot be passed on directly.
KeyType key_type(int type) {
  switch (type) {
    case LIBSSH2_HOSTKEY_TYPE_RSA: return {"Rsa", LIBSSH2_KNOWNHOST_KEY_SSHRSA};
    case LIBSSH2_HOSTKEY_TYPE_DSS: return {"Dss", LIBSSH2_KNOWNHOST_KEY_SSHDSS};
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256: return {"Ecdsa256", LIBSSH2_KNOWNHOST_KEY_ECDSA_256};
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384: return {"Ecdsa384", LIBSSH2_KNOWNHOST_KEY_ECDSA_384};
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521: return {"Ecdsa521", LIBSSH2_KNOWNHOST_KEY_ECDSA_521};
    case LIBSSH2_HOSTKEY_TYPE_ED25519: return {"Ed25519", LIBSSH2_KNOWNHOST_KEY_ED25519};
    default: return {"Unknown", LIBSSH2_KNOWNHOST_KEY_UNKNOWN};
  }
}

// One file's entries in a collection of their own, so that a mismatch can
// name its file.
struct KnownHosts {
  // May leave `hosts` null when libssh2 cannot allocate the collection; users of this type test it
  // before going on.
  explicit KnownHosts(LIBSSH2_SESSION* session)
      : hosts(libssh2().libssh2_knownhost_init(session)) {}
  ~KnownHosts() {
    if (hosts) libssh2().libssh2_knownhost_free(hosts);
  }
  LIBSSH2_KNOWNHOSTS* hosts;
};

// Fails only when the file cannot be opened. A line libssh2 rejects is logged and passed over, so
// one unknown entry does not make the rest of the file useless.
errors::Result<void> read_lines(LIBSSH2_KNOWNHOSTS* hosts, const std::string& path) {
  std::ifstream in(path);
  if (!in) return errors::failf("reading known_hosts file {}", path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so that the logged number is the line's
    // place in the file.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    if (libssh2().libssh2_knownhost_readline(hosts, line.data(), line.size(),
                                             LIBSSH2_KNOWNHOST_FILE_OPENSSH) != 0) {
      logging::debug(kSessionInnerLogTarget, "{}:{}: a line libssh2 cannot read, skipped", path, number);
    }
  }
  return {};
}

// Lets libssh2 do the formatting: the key goes into a scratch collection as raw bytes and is
// written back as one OpenSSH line. The entry belongs to that collection, so the text has to be
// made before `fresh` goes out of scope.
errors::Result<std::string> entry_line(LIBSSH2_SESSION* session, const std::string& name,
                                       const char* key, size_t key_length, int format,
                                       const std::string& comment) {
  KnownHosts fresh(session);
  if (!fresh.hosts) return std::unexpected(libssh2_error(session, "preparing known hosts"));
  libssh2_knownhost* entry = nullptr;
  if (libssh2().libssh2_knownhost_addc(
          fresh.hosts, name.c_str(), nullptr, key, key_length, comment.c_str(), comment.size(),
          LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | format, &entry) != 0) {
    return std::unexpected(libssh2_error(session, "adding known_hosts entry in memory"));
  }
  // Room for the whole line, key in base64 included. libssh2 returns an error if the line does not
  // fit, and `length` then cuts the string to what was written.
  std::string line(8192, '\0');
  size_t length = 0;
  if (libssh2().libssh2_knownhost_writeline(fresh.hosts, entry, line.data(), line.size(), &length,
                                            LIBSSH2_KNOWNHOST_FILE_OPENSSH) != 0) {
    return std::unexpected(libssh2_error(session, "adding known_hosts entry in memory"));
  }
  line.resize(length);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

}  // namespace

// Succeeds when a known_hosts file lists this key for the host, or when the user accepts an
// unknown key and, if there is a file list, it could be saved. `address` is used in messages and
// as the saved entry's comment.
errors::Result<void> libssh2_verify_host(SessionInner& inner, LIBSSH2_SESSION* session,
                                         const std::string& host, std::uint16_t port,
                                         const std::string& address) {
  size_t key_length = 0;
  int type = 0;
  // The key points into the session's own memory: it is not freed here and is valid only while the
  // session lives.
  const char* key = libssh2().libssh2_session_hostkey(session, &key_length, &type);
  if (!key) return errors::fail("failed to get ssh host key");
  std::string fingerprint;
  // The hashes are raw digests without a terminator, hence the fixed lengths: 32 bytes for SHA-256
  // and 20 for SHA-1. SHA-1 is used only when libssh2 has no SHA-256 hash to give.
  if (const char* sha256 = libssh2().libssh2_hostkey_hash(session, LIBSSH2_HOSTKEY_HASH_SHA256)) {
    fingerprint = "SHA256:" + base64_unpadded({reinterpret_cast<const unsigned char*>(sha256), 32});
  } else if (const char* sha1 =
                 libssh2().libssh2_hostkey_hash(session, LIBSSH2_HOSTKEY_HASH_SHA1)) {
    fingerprint = "SHA1:" + hex_pairs({reinterpret_cast<const unsigned char*>(sha1), 20});
  } else {
    return errors::fail("failed to get host fingerprint");
  }

  const std::vector<std::string> files = known_hosts_files(inner.config);
  std::optional<std::string> mismatch;
  for (const std::string& path : files) {
    std::error_code missing;
    // The error code overload does not throw; a path that cannot be examined counts as absent,
    // like a missing file.
    if (!std::filesystem::exists(path, missing)) continue;
    KnownHosts known(session);
    if (!known.hosts) return std::unexpected(libssh2_error(session, "preparing known hosts"));
    // A file that exists but cannot be opened ends the verification, since an entry in it for this
    // host would otherwise go unnoticed.
    if (auto read = read_lines(known.hosts, path); !read) return read;
    libssh2_knownhost* found = nullptr;
    // The port is passed so that libssh2 can match entries of the form [host]:port as well as the
    // plain name.
    int outcome = libssh2().libssh2_knownhost_checkp(
        known.hosts, host.c_str(), port, key, key_length,
        LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW, &found);
    switch (outcome) {
      case LIBSSH2_KNOWNHOST_CHECK_MATCH: return {};
      case LIBSSH2_KNOWNHOST_CHECK_MISMATCH:
        // Keeps the first mismatching path for the report.
        if (!mismatch) mismatch = path;
        break;
      case LIBSSH2_KNOWNHOST_CHECK_NOTFOUND: break;
      default: return errors::fail("failed to check the known hosts");
    }
  }
  // This stands before the trust question, so a host listed with a different key is reported and
  // the user is not asked to accept the new one.
  if (mismatch) return report_mismatch(inner, address, fingerprint, mismatch);

  const KeyType kind = key_type(type);
  // Reached only for a host that no file lists. A refusal or a failure to ask is returned as it
  // is, and nothing is written.
  if (auto trusted = ask_to_trust(inner, ssh2_trust_question(address, kind.name, fingerprint));
      !trusted) {
    return trusted;
  }
  // Without a file list the key holds for this connection only.
  if (files.empty()) return {};
  auto line = entry_line(session, known_hosts_name(host, port), key, key_length, kind.format, address);
  if (!line) return std::unexpected(std::move(line.error()));
  // A failed write fails the whole verification, even though the user has already accepted the
  // key.
  if (auto appended = append_known_host(files.front(), *line); !appended) {
    return std::unexpected(
        std::move(appended.error()).add_context(fmt::format("writing known_hosts file {}", files.front())));
  }
  return {};
}

}  // namespace ssh
