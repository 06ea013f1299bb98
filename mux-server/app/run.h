#pragma once

// The server program from the start of the process to its end: the
// start-up steps in their order, daemonizing with the re-execution, the
// registry with its local domain, the listeners, the start-up task and the
// main loop, which ends only when the process is killed or its queue fails.
//
//   int main(int argc, char** argv) { return mux_server::server_main(argc, argv); }

#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "mux-server/app/command-line.h"
#include "pty/command/command-builder.h"

namespace mux_server {

int server_main(int argc, char** argv);

// The first program: PROG (in --cwd when given), else the default program
// in --cwd, else none (the domain's own default).
std::optional<pty::CommandBuilder> first_program(const Opt& opt);

// Removes OLDPWD, PWD, SHLVL, TONDREL_TTY_PANE, TONDREL_TTY_UNIX_SOCKET and
// "_", then every name of `mux_env_remove`.
void clean_environment(const std::vector<std::string>& mux_env_remove);

}  // namespace mux_server
