#pragma once

// The identity of one client process of the multiplexer (the GUI itself, or a
// program attached over the protocol), and the registry's record of an
// attached client.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mux/pane/pane-types.h"

namespace mux {

struct ClientId {
  std::string hostname;
  std::string username;
  std::uint32_t pid = 0;
  std::uint64_t epoch = 0;  // seconds since 1970, the same for the whole process
  std::uint64_t id = 0;     // counts the ids made in this process, from 0
  std::optional<std::string> ssh_auth_sock;

  // The identity of this process: host name ("localhost" when unknown), USER
  // ("somebody" when unset), pid, epoch, the next id, and the agent socket of
  // the option default_ssh_auth_sock or else SSH_AUTH_SOCK.
  static ClientId make_new();

  friend bool operator==(const ClientId&, const ClientId&) = default;
  friend auto operator<=>(const ClientId&, const ClientId&) = default;
};

// The option default_ssh_auth_sock, else a UTF-8 SSH_AUTH_SOCK, else none.
std::optional<std::string> resolve_ssh_auth_sock();

using SharedClientId = std::shared_ptr<const ClientId>;

struct ClientInfo {
  // UTC, in microseconds: enough for every date a peer may name (years
  // -262143 to 262142), which nanoseconds in 64 bits are not.
  using Time = std::chrono::sys_time<std::chrono::microseconds>;

  SharedClientId client_id;
  Time connected_at;
  std::optional<std::string> active_workspace;  // none: the default workspace
  Time last_input;
  std::optional<PaneId> focused_pane_id;
};

}  // namespace mux
