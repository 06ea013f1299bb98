#pragma once

// ProxyJump: the road to a host through others. The last host of the list
// is reached with an SSH session of its own (its options resolved from the
// user's ssh_config as for any host, the hosts before it its own jumps),
// and the target is then reached through a direct-tcpip channel of that
// session. The jump session's questions (host key, passwords) go to the
// user as the target's do. A jump that fails fails the connection: the
// target is never reached around it.
//
//   ProxyJump alice@bastion:2222,inner   ->  bastion, then inner, then the target

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "ssh/session/bounded-channel.h"
#include "ssh/session/requests.h"
#include "ssh/transport/transport.h"

namespace ssh {

struct JumpHost {
  std::string host;
  std::optional<std::string> user;
  std::optional<std::uint16_t> port;
  friend bool operator==(const JumpHost&, const JumpHost&) = default;
};

// "[user@]host[:port]" or "ssh://[user@]host[:port]", comma-separated;
// "none" is no jump. An IPv6 address is written in brackets.
errors::Result<std::vector<JumpHost>> parse_proxy_jump(std::string_view value);

// The transport of a session: through the "proxyjump" hosts when the
// options name any, else as `connect_to_host` makes it.
errors::Result<Transport> open_transport(const std::map<std::string, std::string>& config,
                                         const std::string& host, std::uint16_t port,
                                         bool verbose, const BoundedSender<SessionEvent>& events);

}  // namespace ssh
