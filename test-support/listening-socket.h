#pragma once

// Whether a server is ready for clients, read from the kernel's socket
// table rather than by connecting, so that the server sees no client. A
// socket's file is there from bind(), a moment before the server listens:
// a connect in between is refused.
//
//   wait_until([&] { return test_support::unix_socket_listening(path); });

#include <cstdint>
#include <filesystem>

namespace test_support {

// Whether a socket bound to `path` listens (from /proc/net/unix).
bool unix_socket_listening(const std::filesystem::path& path);

// A TCP port of 127.0.0.1 that was free a moment ago (0 when none was found).
std::uint16_t free_loopback_port();
// A socket connected to 127.0.0.1 at `port`, or -1; the caller closes it.
int connect_loopback(std::uint16_t port);
// Whether a connection to 127.0.0.1 at `port` is accepted; the server sees
// one client come and go.
bool loopback_port_accepts(std::uint16_t port);

}  // namespace test_support
