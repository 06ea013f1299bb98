#pragma once

// The servers a benchmark runs ours beside: the multiplexer server and a
// tmux server, both in one private directory (home, runtime directory and
// tmux socket) for the whole run, and the commands that talk to each. The
// programs are the ones the benchmark names (TONDREL_TTY_PROGRAM and
// TONDREL_MUX_SERVER_PROGRAM of its own build).
//
//   if (!bench_common::start_servers(TONDREL_MUX_SERVER_PROGRAM, cli_list)) ...
//   auto listed = bench_common::run(bench_common::cli(TONDREL_TTY_PROGRAM, {"list"}));
//   bench_common::stop_servers();

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "test-support/child-process.h"

namespace bench_common {

const std::filesystem::path& root();

// HOME, XDG_RUNTIME_DIR (0700), PATH, CORVANE_LOG=error and SHELL=/bin/sh,
// as the whole environment of a child.
std::vector<std::string> environment();

// Runs argv to its end in that environment; nothing when it could not run.
std::optional<test_support::ChildOutput> run(std::vector<std::string> argv);
// Whether it ran and ended with status 0.
bool succeeds(std::vector<std::string> argv);

// `<tty_program> -n cli --prefer-mux --no-auto-start <args>`.
std::vector<std::string> cli(const std::string& tty_program, std::vector<std::string> args);
std::string tmux_socket();
// `tmux -S <socket> <args>`.
std::vector<std::string> tmux(std::vector<std::string> args);

std::optional<pid_t> our_pid();
std::optional<pid_t> tmux_pid();

// Our server daemonized with -n (until `list` answers, through
// `tty_program`), and a tmux server whose first window runs `tmux_first`.
bool start_servers(const std::string& server_program, const std::string& tty_program,
                   const std::vector<std::string>& tmux_first);
void stop_servers();

// A benchmark program's main: the servers started by `start`, the
// benchmarks run, the servers stopped; status 1 when they did not start.
int run_beside_servers(int argc, char** argv, const std::function<bool()>& start);

}  // namespace bench_common
