#pragma once

// Unix domains (`unix_domains`): a multiplexer server reached through a
// unix-domain socket, or through a proxy command that carries the protocol
// on its standard input and output; with the socket path, server command
// and connection target that the client and server resolve from a record.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/domains/domain-name.h"
#include "dynamic-value/record-schema.h"
#include "errors/error.h"

namespace config {

// The program that serves unix domains, looked for beside the running one.
inline constexpr std::string_view kMuxServerProgram = "tondrel-tty-mux-server";

// Where a client connects: a socket path, or a proxy program and arguments.
struct UnixTarget {
  struct Socket {
    std::filesystem::path path;
    friend bool operator==(const Socket&, const Socket&) = default;
  };
  struct Proxy {
    std::vector<std::string> argv;
    friend bool operator==(const Proxy&, const Proxy&) = default;
  };
  std::variant<Socket, Proxy> target;

  friend bool operator==(const UnixTarget&, const UnixTarget&) = default;
};

struct UnixDomain {
  std::string name;
  // Absent: "sock" in the runtime directory (see socket_path()).
  std::optional<std::filesystem::path> socket_path;
  bool connect_automatically = false;
  // When the socket does not answer, do not start a server.
  bool no_serve_automatically = false;
  // Absent: the server program beside the running one (see serve_command()).
  std::optional<std::vector<std::string>> serve_command;
  // Given: used instead of the socket.
  std::optional<std::vector<std::string>> proxy_command;
  bool skip_permissions_check = false;
  std::chrono::nanoseconds read_timeout = std::chrono::seconds(60);
  std::chrono::nanoseconds write_timeout = std::chrono::seconds(60);
  // No threshold unless one is configured.
  std::optional<std::uint64_t> local_echo_threshold_ms;
  bool overlay_lag_indicator = false;

  static constexpr auto schema() {
    using dynamic_value::field;
    using D = UnixDomain;
    return dynamic_value::record(
        "UnixDomain", field("name", &D::name).required().check(&validate_domain_name),
        field("socket_path", &D::socket_path),
        field("connect_automatically", &D::connect_automatically),
        field("no_serve_automatically", &D::no_serve_automatically),
        field("serve_command", &D::serve_command), field("proxy_command", &D::proxy_command),
        field("skip_permissions_check", &D::skip_permissions_check),
        field("read_timeout", &D::read_timeout), field("write_timeout", &D::write_timeout),
        field("local_echo_threshold_ms", &D::local_echo_threshold_ms),
        field("overlay_lag_indicator", &D::overlay_lag_indicator));
  }

  friend bool operator==(const UnixDomain&, const UnixDomain&) = default;
};

// What the client and server resolve from a record. Free functions, as the
// record's fields carry the same names.

// The configured socket path, else the runtime directory joined with "sock".
std::filesystem::path socket_path(const UnixDomain& domain);
// The configured server command, else the server program in the running
// executable's directory followed by "--daemonize"; fails when the
// executable's path cannot be read.
errors::Result<std::vector<std::string>> serve_command(const UnixDomain& domain);
// As serve_command, with the executable's path given.
std::vector<std::string> serve_command_for(const UnixDomain& domain,
                                           const std::filesystem::path& executable);
// The proxy when one is configured, else the socket.
UnixTarget target(const UnixDomain& domain);

// One domain named "unix" with every other field at its default.
std::vector<UnixDomain> default_unix_domains();

// The path of the running executable (/proc/self/exe).
errors::Result<std::filesystem::path> running_executable_path();

}  // namespace config
