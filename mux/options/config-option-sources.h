#pragma once

// The sources through which the registry, the local domain and the SSH
// domain read their options: each answers from the configuration current at
// the moment of reading, so a reload reaches panes started after it.

namespace mux_server {

void install_option_sources();

}  // namespace mux_server
