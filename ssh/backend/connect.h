#pragma once

// The connection road of each back end: transport, handshake, banner, host
// key verification and authentication, ending with the back end ready for
// the poll loop (non-blocking). Events go out through the session's sender.

#include <cstdint>
#include <memory>
#include <string>

#include "errors/error.h"
#include "ssh/backend/backend.h"
#include "ssh/transport/transport.h"

namespace ssh {

struct SessionInner;

struct ConnectTarget {
  std::string host;
  std::string user;
  std::uint16_t port = 22;
  bool verbose = false;
};

// `transport` is filled in and must outlive the back end.
errors::Result<std::unique_ptr<Backend>> connect_libssh(SessionInner& inner,
                                                        const ConnectTarget& target,
                                                        std::optional<Transport>& transport);
errors::Result<std::unique_ptr<Backend>> connect_libssh2(SessionInner& inner,
                                                         const ConnectTarget& target,
                                                         std::optional<Transport>& transport);

}  // namespace ssh
