// Creating the authority and minting client credentials.

#include "mux-server-sessions/pki/pki.h"

#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "config/domains/tls-domain.h"
#include "config/load/pki-dir.h"
#include "config/state/config-state.h"
#include "logging/log.h"
#include "mux-server-sessions/log-targets.h"
#include "mux-server-sessions/pki/private-files.h"
#include "startup-env/replaced-files.h"
#include "startup-env/directories.h"
#include "utf8/validate.h"

namespace mux_server_sessions {

namespace {

std::string quoted_list(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("\"{}\"", names[i]);
  }
  return out + "]";
}

}  // namespace

std::vector<std::string> sorted_alt_names(const std::string& host_name,
                                          const std::vector<std::string>& canonical_names) {
  std::vector<std::string> names{host_name, "localhost"};
  names.insert(names.end(), canonical_names.begin(), canonical_names.end());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

errors::Result<std::vector<std::string>> host_alt_names() {
  char buffer[256] = {};
  if (::gethostname(buffer, sizeof buffer - 1) != 0) {
    return std::unexpected(errors::system_error("gethostname", errno));
  }
  const std::string host(buffer);
  if (!utf8::is_valid(host)) return errors::fail("hostname is not representable as unicode");
  std::vector<std::string> canonical;
  addrinfo hints{};
  hints.ai_flags = AI_CANONNAME;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
      if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
      if (entry->ai_canonname == nullptr) continue;
      std::string name(entry->ai_canonname);
      if (utf8::is_valid(name)) canonical.push_back(std::move(name));
    }
    ::freeaddrinfo(found);
  }
  return sorted_alt_names(host, canonical);
}

std::vector<std::string> listen_address_names(const std::vector<std::string>& bind_addresses) {
  std::vector<std::string> out;
  for (const std::string& address : bind_addresses) {
    std::string host = address.substr(0, address.rfind(':'));
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty() || host == "0.0.0.0" || host == "::" || host == "*") continue;
    out.push_back(std::move(host));
  }
  return out;
}

errors::Result<std::string> account_user_name() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
      result != nullptr && result->pw_name != nullptr) {
    return std::string(result->pw_name);
  }
  return config::username_from_env();
}

errors::Result<Pki> Pki::init(const std::filesystem::path& pki_dir, const std::string& user_name,
                              const std::vector<std::string>& alt_names) {
  if (auto made = startup_env::create_user_only_dirs(pki_dir); !made) {
    return std::unexpected(std::move(made.error()));
  }
  if (auto checked = check_private_dir(pki_dir); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  logging::debug(kPkiLogTarget, "pki dir is {}", pki_dir.string());
  logging::debug(kPkiLogTarget, "generating cert with alt_names={}", quoted_list(alt_names));

  auto ca_key = KeyPair::generate();
  if (!ca_key) return std::unexpected(std::move(ca_key.error()));
  auto ca_pem = ca_certificate_pem(*ca_key, alt_names);
  if (!ca_pem) return std::unexpected(std::move(ca_pem.error()));
  auto server_key = KeyPair::generate();
  if (!server_key) return std::unexpected(std::move(server_key.error()));
  auto server_cert = leaf_certificate_pem(*server_key, user_name, alt_names, *ca_key);
  if (!server_cert) return std::unexpected(std::move(server_cert.error()));
  auto server_private = server_key->private_key_pem();
  if (!server_private) return std::unexpected(std::move(server_private.error()));

  // The certificate is public, but the directory is the user's alone
  // anyway; 0600 for both keeps the pair alike whatever the umask.
  if (auto saved = startup_env::replace_files({{pki_dir / "ca.pem", *ca_pem, 0600},
                                  {pki_dir / "server.pem", *server_cert + *server_private, 0600}});
      !saved) {
    return std::unexpected(std::move(saved.error()));
  }
  return Pki(std::move(*ca_key), pki_dir, user_name, alt_names);
}

errors::Result<std::string> Pki::generate_client_cert() const {
  auto key = KeyPair::generate();
  if (!key) return std::unexpected(std::move(key.error()));
  auto cert = leaf_certificate_pem(*key, user_name_, {user_name_}, ca_key_);
  if (!cert) return std::unexpected(std::move(cert.error()));
  auto private_key = key->private_key_pem();
  if (!private_key) return std::unexpected(std::move(private_key.error()));
  return *cert + *private_key;
}

errors::Result<std::string> Pki::ca_pem_string() const {
  return errors::with_context(ca_certificate_pem(ca_key_, alt_names_), "Serializing ca cert pem");
}

errors::Result<std::shared_ptr<const Pki>> process_pki() {
  static std::mutex mutex;
  static std::shared_ptr<const Pki> made;
  std::lock_guard lock(mutex);
  if (made) return made;
  auto created = [&]() -> errors::Result<Pki> {
    auto user = account_user_name();
    if (!user) return std::unexpected(std::move(user.error()));
    auto names = host_alt_names();
    if (!names) return std::unexpected(std::move(names.error()));
    // Clients connect to the address a listener is bound to, often
    // 127.0.0.1, and verify the certificate against it.
    std::vector<std::string> bound;
    for (const config::TlsDomainServer& server : config::state::current_config()->tls_servers) {
      bound.push_back(server.bind_address);
    }
    for (std::string& name : listen_address_names(bound)) names->push_back(std::move(name));
    std::sort(names->begin(), names->end());
    names->erase(std::unique(names->begin(), names->end()), names->end());
    return Pki::init(config::load::pki_dir(), *user, *names);
  }();
  if (!created) {
    return std::unexpected(std::move(created.error()).add_context("failed to initialize PKI"));
  }
  made = std::make_shared<const Pki>(std::move(*created));
  return made;
}

}  // namespace mux_server_sessions
