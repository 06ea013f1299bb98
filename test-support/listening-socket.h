#pragma once

// Whether a server is ready for clients, read from the kernel's socket
// table rather than by connecting, so that the server sees no client. A
// socket's file is there from bind(), a moment before the server listens:
// a connect in between is refused.
//
//   wait_until([&] { return test_support::unix_socket_listening(path); });

#include <filesystem>

namespace test_support {

// Whether a socket bound to `path` listens (from /proc/net/unix).
bool unix_socket_listening(const std::filesystem::path& path);

}  // namespace test_support
