#pragma once

// The sources through which the registry, the local domain and the SSH
// domain read their options, installed by each program that hosts panes: each answers from the configuration current at
// the moment of reading, so a reload reaches panes started after it.

namespace mux {

void install_config_option_sources();

}  // namespace mux
