#pragma once

// SSH domains (`ssh_domains`): a remote host whose panes run over SSH, as
// plain remote shells or through a multiplexer server on that host, and the
// list derived from the user's ssh_config when none is configured.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/domains/domain-name.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"
#include "ssh-config/ssh-config.h"

namespace config {

enum class SshBackend : std::uint8_t { Ssh2, LibSsh };
// Corvane: the multiplexer protocol to a server on the remote host; None:
// each pane is a remote shell channel of one session.
enum class SshMultiplexing : std::uint8_t { Corvane, None };
// Posix lets the domain prefix a directory change and start a login shell.
enum class Shell : std::uint8_t { Unknown, Posix };

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::SshBackend> {
  static constexpr std::string_view type_name = "SshBackend";
  static constexpr std::string_view names[] = {"Ssh2", "LibSsh"};
};
template <>
struct dynamic_value::EnumNames<config::SshMultiplexing> {
  static constexpr std::string_view type_name = "SshMultiplexing";
  static constexpr std::string_view names[] = {"Corvane", "None"};
};
template <>
struct dynamic_value::EnumNames<config::Shell> {
  static constexpr std::string_view type_name = "Shell";
  static constexpr std::string_view names[] = {"Unknown", "Posix"};
};

namespace config {

// The defaults are those of a configured record; default_ssh_domains sets
// its own (a zero timeout among them).
struct SshDomain {
  std::string name;
  // Host, optionally followed by ":" and a port.
  std::string remote_address;
  // Offer only the configured identities, not the agent's.
  bool no_agent_auth = false;
  std::optional<std::string> username;
  bool connect_automatically = false;
  std::chrono::nanoseconds timeout = std::chrono::seconds(60);
  // A present Null clears it; only a missing key gives 100.
  std::optional<std::uint64_t> local_echo_threshold_ms = 100;
  bool overlay_lag_indicator = false;
  std::optional<std::string> remote_corvane_path;
  std::optional<std::string> override_proxy_command;
  // Absent: the global `ssh_backend` option applies.
  std::optional<SshBackend> ssh_backend;
  SshMultiplexing multiplexing = SshMultiplexing::Corvane;
  // Extra ssh_config options applied over the host's own.
  std::map<std::string, std::string> ssh_option;
  std::optional<std::vector<std::string>> default_prog;
  Shell assume_shell = Shell::Unknown;

  static constexpr auto schema() {
    using dynamic_value::field;
    using D = SshDomain;
    return dynamic_value::record(
        "SshDomain", field("name", &D::name).required().check(&validate_domain_name),
        field("remote_address", &D::remote_address).required(),
        field("no_agent_auth", &D::no_agent_auth), field("username", &D::username),
        field("connect_automatically", &D::connect_automatically), field("timeout", &D::timeout),
        field("local_echo_threshold_ms", &D::local_echo_threshold_ms),
        field("overlay_lag_indicator", &D::overlay_lag_indicator),
        field("remote_corvane_path", &D::remote_corvane_path),
        field("override_proxy_command", &D::override_proxy_command),
        field("ssh_backend", &D::ssh_backend), field("multiplexing", &D::multiplexing),
        field("ssh_option", &D::ssh_option), field("default_prog", &D::default_prog),
        field("assume_shell", &D::assume_shell));
  }

  friend bool operator==(const SshDomain&, const SshDomain&) = default;
};

// For every literal host of the loaded files, in order, "SSH:<host>"
// (multiplexing None); then for every host "SSHMUX:<host>" (Corvane). The
// records have a zero timeout and a threshold of 100 ms.
std::vector<SshDomain> ssh_domains_for_hosts(const ssh_config::SshConfig& ssh_config);

// ssh_domains_for_hosts over the user's ~/.ssh/config and the system's
// /etc/ssh/ssh_config. Files that cannot be read add no hosts.
std::vector<SshDomain> default_ssh_domains();

}  // namespace config
