#pragma once

// Makes the registry's domains match the configuration: every configured
// domain whose name is not registered yet is added (client domains first:
// unix, then SSH with multiplexing, then TLS; then remote SSH, WSL, exec
// and serial domains), and then the default domain is chosen: the server
// takes `default_mux_server_domain` (never a client domain), the GUI
// `default_domain`. Nothing is ever removed or replaced. Main thread, with
// the registry installed.

#include "config/schema/config.h"
#include "errors/error.h"

namespace mux_server_sessions {

errors::Result<void> update_domains_from_config(const config::Config& config, bool is_server);

}  // namespace mux_server_sessions
