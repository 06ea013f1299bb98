#pragma once

// The unix sockets this process bound, removed when SIGTERM or SIGINT ends
// it or its start-up fails, so that a stopped server leaves no socket
// behind. A path is removed only while it is still the socket that was bound
// (same device and inode), so a socket that a newer server put there
// survives. After SIGKILL the next server replaces the leftover socket when
// it binds. On SIGTERM or SIGINT the blob directory of the process goes too.

#include <filesystem>

namespace mux_server {

// Records the socket now at `path`; at most 16 are kept.
void remember_bound_socket(const std::filesystem::path& path);

// Records the blob directory, removed with everything in it as well.
void remember_blob_directory(const std::filesystem::path& path);

// Removes those sockets now (still only while they are the ones bound):
// the way out of a failed start-up, and of the signal handler.
void remove_bound_sockets();

// Installs the handlers of SIGTERM and SIGINT; once per process.
void remove_sockets_on_termination();

}  // namespace mux_server
