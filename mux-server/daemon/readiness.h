#pragma once

// How a daemon's start-up ended, told to the process that started it: the
// daemon inherits the write end of a pipe through the re-execution (its
// number in TONDREL_TTY_MUX_SERVER_READY_FD) and writes "ready" once it
// serves, or the text of the error that ends it. The starting process waits
// for that word, so that it exits only once clients can connect, and with
// status 1 and the daemon's error when the daemon failed.
//
//   adopt_readiness_pipe();          // first thing in the program
//   ... listeners, start-up task ...
//   report_ready();

#include <chrono>
#include <filesystem>
#include <string_view>

namespace mux_server {

inline constexpr std::string_view kReadyFdVariable = "TONDREL_TTY_MUX_SERVER_READY_FD";

// Takes the descriptor named by the variable (then removed from the
// environment) and makes it close-on-exec, so no program started later
// holds the starting process back.
void adopt_readiness_pipe();

// Each says its word once and closes the pipe; later calls do nothing.
void report_ready();
void report_start_failure(std::string_view text);
// The same, on the write end `fd` held before it was adopted (the daemon
// before its re-execution).
void report_start_failure_to(int fd, std::string_view text);

// How long the starting process waits for the daemon's word: a start-up
// handler that never returns must not keep it (and a client that started
// the server) waiting for ever.
inline constexpr std::chrono::seconds kReadinessLimit{30};

// In the starting process, with the read end: waits until the daemon has
// spoken, every holder of the write end is gone, or `limit` has passed. 0
// after "ready"; otherwise the daemon's error (or that it ended or is still
// starting, naming `log_path`) on standard error, and 1.
int await_readiness(int read_fd, const std::filesystem::path& log_path,
                    std::chrono::milliseconds limit = kReadinessLimit);

}  // namespace mux_server
