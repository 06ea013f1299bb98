#pragma once

// Every listening endpoint of the server, set up once at start-up from one
// configuration snapshot: a unix-socket listener per `unix_domains` entry
// and a TLS listener per `tls_servers` entry, each on a thread of its own.
// TONDREL_TTY_UNIX_SOCKET names the last unix domain's socket, set before
// any listener thread runs. The first failure ends the set-up; listeners
// already started keep running.

#include "config/schema/config.h"
#include "errors/error.h"

namespace mux_server {

errors::Result<void> spawn_listeners(const config::Config& config);

}  // namespace mux_server
