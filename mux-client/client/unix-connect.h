#pragma once

// The unix transport: a socket in the runtime directory (or a configured
// path), tried with paced attempts, or a proxy command whose standard input
// and output are the far end of a socket pair. Before anything is written
// to a socket, its owner must be this user.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "config/domains/unix-domain.h"
#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux_client {

inline constexpr int kDefaultConnectAttempts = 10;

// "Socket(\"/path\")" or "Proxy([\"prog\", \"arg\"])".
std::string target_debug(const config::UnixTarget& target);

// Attempts k = 0..n-1 with 50·k ms before each. The error of the last
// attempt. A socket that is missing or refuses (nothing listens on it) sets
// `*no_server`, and with `stop_without_server` ends the attempts at once:
// the caller starts the server instead of waiting for one.
errors::Result<pty::FileDescriptor> connect_unix_target(const config::UnixTarget& target,
                                                        std::optional<int> max_attempts,
                                                        bool stop_without_server = false,
                                                        bool* no_server = nullptr);

// Connects to `path` as soon as the server just started as process `server`
// listens, polling every few milliseconds. A server program that daemonizes
// exits once it listens or failed; after it exits with success the socket
// gets `after_exit` to appear, while it runs `while_running`. Fails at once,
// "the server it started ended: ...", when it exits with a failure (its own
// error is on our standard error already). `reaped` tells whether the
// server's process was waited for here; if not, the caller waits for it.
errors::Result<pty::FileDescriptor> await_started_server(const std::filesystem::path& path,
                                                         pid_t server,
                                                         std::chrono::milliseconds after_exit,
                                                         std::chrono::milliseconds while_running,
                                                         bool& reaped);

// Fails with "socket {} belongs to uid {}" unless the peer runs as us.
errors::Result<void> check_peer_uid(int fd, const std::string& path);

}  // namespace mux_client
