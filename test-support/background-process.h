#pragma once

// A peer server that a test starts and stops: a display server, a session
// bus. The program gets standard output on a pipe and announces that it is
// ready by writing a first line there (Xvfb -displayfd 1, dbus-daemon
// --print-address=1); the destructor stops it.
//
//   auto bus = test_support::BackgroundProcess::start(
//       {"dbus-daemon", "--session", "--nofork", "--print-address=1"});
//   if (bus) use(bus->first_line());

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "test-support/child-process.h"

namespace test_support {

class BackgroundProcess {
 public:
  // Starts argv[0] (searched in PATH) and waits up to `timeout` for its first
  // line. Nothing when it could not start or said nothing in time (it is
  // stopped then).
  static std::optional<BackgroundProcess> start(
      const std::vector<std::string>& argv,
      std::chrono::milliseconds timeout = std::chrono::seconds(10), const EnvOverrides& env = {});

  BackgroundProcess(BackgroundProcess&& other) noexcept;
  BackgroundProcess& operator=(BackgroundProcess&&) = delete;
  // SIGTERM to its process group, then SIGKILL after two seconds; always reaped.
  ~BackgroundProcess();

  // The first line without its line feed.
  const std::string& first_line() const { return first_line_; }
  pid_t pid() const { return pid_; }

 private:
  BackgroundProcess(pid_t pid, int out_fd, std::string first_line)
      : pid_(pid), out_fd_(out_fd), first_line_(std::move(first_line)) {}
  void stop();

  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string first_line_;
};

}  // namespace test_support
