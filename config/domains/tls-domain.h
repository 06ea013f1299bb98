#pragma once

// TLS domains: where a multiplexer server listens for TLS clients
// (`tls_servers`) and the servers a client connects to (`tls_clients`),
// optionally fetching its credentials over SSH first; with the SSH
// destination of that bootstrap and the local user name.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/domains/domain-name.h"
#include "dynamic-value/record-schema.h"
#include "errors/error.h"

namespace config {

struct TlsDomainServer {
  // Address and port to listen on.
  std::string bind_address;
  std::optional<std::filesystem::path> pem_private_key;
  std::optional<std::filesystem::path> pem_cert;
  std::optional<std::filesystem::path> pem_ca;
  std::vector<std::filesystem::path> pem_root_certs;

  static constexpr auto schema() {
    using dynamic_value::field;
    using D = TlsDomainServer;
    return dynamic_value::record(
        "TlsDomainServer", field("bind_address", &D::bind_address).required(),
        field("pem_private_key", &D::pem_private_key), field("pem_cert", &D::pem_cert),
        field("pem_ca", &D::pem_ca), field("pem_root_certs", &D::pem_root_certs));
  }

  friend bool operator==(const TlsDomainServer&, const TlsDomainServer&) = default;
};

// The SSH destination of a credential bootstrap: [user "@"] host [":" port].
struct SshParameters {
  std::optional<std::string> username;
  // Not split further.
  std::string host_and_port;

  // Fails with "failed to parse ssh parameters from `{}`" for a text with
  // more than one "@".
  static errors::Result<SshParameters> parse(std::string_view text);
  // "user@host" or "host".
  std::string to_string() const;

  friend bool operator==(const SshParameters&, const SshParameters&) = default;
};

struct TlsDomainClient {
  std::string name;
  // SSH destination over which the client first fetches TLS credentials.
  std::optional<std::string> bootstrap_via_ssh;
  // Address and port of the TLS server.
  std::string remote_address;
  std::optional<std::filesystem::path> pem_private_key;
  std::optional<std::filesystem::path> pem_cert;
  std::optional<std::filesystem::path> pem_ca;
  std::vector<std::filesystem::path> pem_root_certs;
  bool accept_invalid_hostnames = false;
  std::optional<std::string> expected_cn;
  bool connect_automatically = false;
  std::chrono::nanoseconds read_timeout = std::chrono::seconds(60);
  std::chrono::nanoseconds write_timeout = std::chrono::seconds(60);
  // A present Null clears it; only a missing key gives 100.
  std::optional<std::uint64_t> local_echo_threshold_ms = 100;
  std::optional<std::string> remote_corvane_path;
  bool overlay_lag_indicator = false;

  static constexpr auto schema() {
    using dynamic_value::field;
    using D = TlsDomainClient;
    return dynamic_value::record(
        "TlsDomainClient", field("name", &D::name).required().check(&validate_domain_name),
        field("bootstrap_via_ssh", &D::bootstrap_via_ssh),
        field("remote_address", &D::remote_address).required(),
        field("pem_private_key", &D::pem_private_key), field("pem_cert", &D::pem_cert),
        field("pem_ca", &D::pem_ca), field("pem_root_certs", &D::pem_root_certs),
        field("accept_invalid_hostnames", &D::accept_invalid_hostnames),
        field("expected_cn", &D::expected_cn),
        field("connect_automatically", &D::connect_automatically),
        field("read_timeout", &D::read_timeout), field("write_timeout", &D::write_timeout),
        field("local_echo_threshold_ms", &D::local_echo_threshold_ms),
        field("remote_corvane_path", &D::remote_corvane_path),
        field("overlay_lag_indicator", &D::overlay_lag_indicator));
  }

  // Nothing without `bootstrap_via_ssh`, else its parsed form or the parse error.
  std::optional<errors::Result<SshParameters>> ssh_parameters() const;

  friend bool operator==(const TlsDomainClient&, const TlsDomainClient&) = default;
};

// The environment variable USER; fails, with the context "while resolving
// USER env var", when it is unset or not valid UTF-8.
errors::Result<std::string> username_from_env();

}  // namespace config
