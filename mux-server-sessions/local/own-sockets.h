#pragma once

// The unix sockets this process listens on, while their listeners live. A
// unix domain whose socket is one of them names this process itself: a
// client domain for it would attach the process to its own socket, and
// every pane it lists would come back as a copy of itself.

#include <filesystem>

namespace mux_server_sessions {

void add_own_socket(const std::filesystem::path& path);
void remove_own_socket(const std::filesystem::path& path);
// Compared as written, after lexical normalisation.
bool is_own_socket(const std::filesystem::path& path);

}  // namespace mux_server_sessions
