#pragma once

// Which multiplexer a `cli` command talks to, and connecting to it: the
// socket in TONDREL_TTY_UNIX_SOCKET, else (unless --prefer-mux) a running
// GUI found through its per-display link (never started automatically;
// a link where nobody answers is passed over), else the first configured
// unix domain. A failed connection starts the domain's server unless
// --no-auto-start or the domain forbids it.

#include <optional>
#include <string>

#include "cli/app/command-line.h"
#include "cli/commands/cli-records.h"
#include "config/domains/unix-domain.h"
#include "errors/error.h"
#include "mux-client/client/client.h"

namespace cli {

// The configuration is loaded only when the choice comes to it.
errors::Result<config::UnixDomain> choose_unix_domain(const GlobalOptions& global, bool prefer_mux,
                                                      const std::optional<std::string>& class_name);

struct CliConnection {
  config::UnixDomain domain;
  mux_client::Client client;
};

errors::Result<CliConnection> connect_cli(const GlobalOptions& global, const CliCommand& command);

}  // namespace cli
