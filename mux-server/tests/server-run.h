#pragma once

// One run of the real server program for a test: a private runtime
// directory (XDG_RUNTIME_DIR, 0700) with nothing inherited from the test's
// own, the program started as a daemon there (no terminal, stdin on
// /dev/null), clients on its socket, and at the end the daemon killed by
// its pid file and waited for.
//
//   ServerRun run;
//   auto started = run.daemonize({"-n"});
//   ASSERT_EQ(started.exit_status, 0) << started.err;
//   auto client = run.connect_when_ready();
//   auto pong = run.request(*client, codec::Ping{});

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/pdu/pdu.h"
#include "test-support/child-process.h"
#include "test-support/mux-protocol/line-texts.h"
#include "test-support/mux-protocol/protocol-client.h"
#include "test-support/private-runtime.h"
#include "test-support/temp-dir.h"

namespace mux_server::testing {

using Received = test_support::ProtocolClient::Received;

// Generous: the suites run beside whole builds.
inline constexpr std::chrono::seconds kDeadline{60};

class ServerRun {
 public:
  ServerRun();
  // Kills every daemon this run started (SIGKILL) and waits until each is gone.
  ~ServerRun();
  ServerRun(const ServerRun&) = delete;
  ServerRun& operator=(const ServerRun&) = delete;

  const std::filesystem::path& root() const { return dirs_.root(); }
  // $XDG_RUNTIME_DIR/tondrel-tty: the socket, the pid file, the log.
  std::filesystem::path runtime() const;
  std::filesystem::path socket() const { return runtime() / "sock"; }
  std::filesystem::path pid_file() const { return runtime() / "pid"; }
  std::filesystem::path log_file() const { return runtime() / "log"; }

  // The environment of every run: the private directories, debug records.
  test_support::EnvOverrides env() const;

  // Runs `tondrel-tty-mux-server --daemonize args...` to its end, keeping
  // standard error, in `working_directory` (empty: the test's); the daemon
  // it leaves is stopped by the destructor.
  test_support::ChildOutput daemonize(const std::vector<std::string>& args,
                                      const test_support::EnvOverrides& extra = {},
                                      const std::filesystem::path& working_directory = {});
  // Runs the program with `args` to its end (for options that end it at
  // once); one that is still quiet after `quiet_limit` is killed, and the
  // result has exit status -1.
  test_support::ChildOutput run(const std::vector<std::string>& args,
                                const test_support::EnvOverrides& extra = {},
                                std::optional<std::chrono::milliseconds> quiet_limit = std::nullopt,
                                const std::filesystem::path& working_directory = {});

  // The pid in the pid file, once it holds "<pid>\n".
  std::optional<pid_t> daemon_pid() const;
  // Sends `signal` to the daemon and waits until it is gone; false if it
  // outlives the deadline.
  bool stop_daemon(int signal);

  // A client on the socket once a Ping is answered there; null after the
  // deadline.
  std::unique_ptr<test_support::ProtocolClient> connect_when_ready();
  // Sends and waits for the reply; null after the deadline.
  static Received request(test_support::ProtocolClient& client, const codec::Pdu& pdu);

  // The daemon's log so far.
  std::string log() const;

 private:
  test_support::PrivateRuntime dirs_;
  std::vector<pid_t> daemons_;
};

// Whether process `pid` is gone (or a zombie) within `timeout`.
bool wait_gone(pid_t pid, std::chrono::steady_clock::duration timeout = kDeadline);

using test_support::line_texts;

template <class R>
const R* as(const Received& received) {
  return received ? received->pdu.get_if<R>() : nullptr;
}

}  // namespace mux_server::testing
