#pragma once

// Makes the registry's domains match the configuration: every configured
// domain whose name is not registered yet is added (client domains first:
// unix, then SSH with multiplexing, then TLS; then remote SSH, WSL, exec
// and serial domains; a unix domain whose socket this process listens on
// names the process itself, see own-sockets.h), and then the default
// domain is chosen: the server takes `default_mux_server_domain` (never a
// client domain), the GUI `default_domain`. Nothing is ever removed or
// replaced. Main thread, with the registry installed.

#include <string_view>

#include "config/schema/config.h"
#include "errors/error.h"
#include "executor/task/task.h"

namespace mux_server_sessions {

errors::Result<void> update_domains_from_config(const config::Config& config, bool is_server);

// What a configuration reload starts on the main thread: the update with the
// then-current configuration; a failure is logged under `log_target` as
// "Error updating mux domains: {}".
executor::Task<void> update_domains_after_reload(bool is_server, std::string_view log_target);

}  // namespace mux_server_sessions
