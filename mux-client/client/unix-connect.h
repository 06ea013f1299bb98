#pragma once

// The unix transport: a socket in the runtime directory (or a configured
// path), tried with paced attempts, or a proxy command whose standard input
// and output are the far end of a socket pair. Before anything is written
// to a socket, its owner must be this user.

#include <optional>
#include <string>

#include "config/domains/unix-domain.h"
#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux_client {

inline constexpr int kDefaultConnectAttempts = 10;

// "Socket(\"/path\")" or "Proxy([\"prog\", \"arg\"])".
std::string target_debug(const config::UnixTarget& target);

// Attempts k = 0..n-1 with 50·k ms before each; 200 ms first when the server
// was just started. The error of the last attempt.
errors::Result<pty::FileDescriptor> connect_unix_target(const config::UnixTarget& target,
                                                        bool just_spawned,
                                                        std::optional<int> max_attempts);

// Fails with "socket {} belongs to uid {}" unless the peer runs as us.
errors::Result<void> check_peer_uid(int fd, const std::string& path);

}  // namespace mux_client
