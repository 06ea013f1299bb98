#pragma once

// The real multiplexer server for the front end's tests: a private runtime
// directory (XDG_RUNTIME_DIR, 0700) and home, the server started there as a
// daemon, and tondrel-tty run against it as a child with the same
// environment. The destructor kills the daemon by its pid file.
//
//   CliServer server;
//   ASSERT_TRUE(server.start()) << server.log();
//   auto out = server.cli({"list"});     // tondrel-tty -n cli --prefer-mux list

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test-support/child-process.h"
#include "test-support/private-runtime.h"

namespace cli::testing {

// Generous: the suites run beside whole builds.
inline constexpr std::chrono::seconds kDeadline{60};

class CliServer {
 public:
  CliServer();
  ~CliServer();
  CliServer(const CliServer&) = delete;
  CliServer& operator=(const CliServer&) = delete;

  const std::filesystem::path& root() const { return dirs_.root(); }
  std::filesystem::path runtime() const { return dirs_.runtime(); }
  std::filesystem::path socket() const { return runtime() / "sock"; }
  test_support::EnvOverrides env() const;
  // The whole environment of a child: env() and `extra`.
  std::vector<std::string> environment(const test_support::EnvOverrides& extra) const;

  // Starts the daemon, with `extra` in its environment and run by
  // `launcher` when one is given (`prlimit --nofile=...`), and waits until
  // `cli list` answers.
  bool start(const test_support::EnvOverrides& extra = {},
             const std::vector<std::string>& launcher = {});
  // tondrel-tty with `args`, standard error kept.
  test_support::ChildOutput run(const std::vector<std::string>& args,
                                const test_support::EnvOverrides& extra = {}) const;
  // tondrel-tty -n cli --prefer-mux <args>.
  test_support::ChildOutput cli(const std::vector<std::string>& args) const;
  // The same with standard input read from `input`.
  test_support::ChildOutput cli_reading(const std::filesystem::path& input,
                                        const std::vector<std::string>& args) const;
  // The output of `cli <args>` (a JSON listing) read by jq with `filter`.
  std::string jq(const std::vector<std::string>& args, const std::string& filter) const;
  std::string log() const;
  std::optional<pid_t> daemon_pid() const;
  // The processes the daemon started (its panes' programs), from /proc.
  std::vector<pid_t> children() const;

  test_support::PrivateRuntime dirs_;
  // How long a run may wait for more output before it is killed and gives
  // nothing (exit status -1); none: as long as it runs.
  std::optional<std::chrono::milliseconds> quiet_timeout;
};

}  // namespace cli::testing
