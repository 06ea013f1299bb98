#pragma once

// Starting peer programs from tests without a shell: run one to its end and
// keep its standard output (and standard error), run one with every stream on
// /dev/null, keep one running in the background for the length of a test, or
// start one on a new pseudo-terminal and talk to it through the master side.
//
//   auto out = test_support::run_child({"infocmp", "-1", "xterm"});
//   auto pair = test_support::BackgroundChild::start({.argv = {"socat", a, b}});
//   test_support::PtyChildOptions options;
//   options.argv = {"vim", "notes.txt"};
//   auto child = test_support::PtyChild::start(options);

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/error.h"

namespace test_support {

struct ChildOutput {
  int exit_status = -1;  // -1 when the child did not exit normally
  std::string out;
  std::string err;  // empty unless standard error was kept
  pid_t pid = -1;
};

// Variables set for the child, on top of (or instead of) the inherited ones.
using EnvOverrides = std::vector<std::pair<std::string, std::string>>;

// The inherited environment ("NAME=value") without `unset` and the names of
// `overrides`, then `overrides`, each name once with the last value given.
std::vector<std::string> child_environment(const EnvOverrides& overrides,
                                           const std::vector<std::string>& unset = {});

// Where a child run to its end sends its standard error.
enum class ErrorStream {
  Null,
  Pipe,
  // A raw pseudo-terminal: the child sees a terminal, the bytes arrive as
  // written.
  Terminal,
};

struct RunOptions {
  // argv[0] is searched in PATH when it has no slash.
  std::vector<std::string> argv;
  // Set for the child on top of the inherited environment.
  EnvOverrides env;
  // When given, the child's whole environment ("NAME=value"), in place of
  // the inherited one and `env`.
  std::optional<std::vector<std::string>> environment;
  // Empty: the current directory.
  std::string working_directory;
  ErrorStream error = ErrorStream::Null;
  // Longest wait for more output; past it the child is killed and the run
  // gives nothing. None: wait as long as the child runs.
  std::optional<std::chrono::milliseconds> quiet_timeout;
};

// Runs a program to its end with standard input on /dev/null, keeping its
// standard output and, when asked, its standard error. Nothing when it could
// not be started or did not finish in time.
std::optional<ChildOutput> run_child(const RunOptions& options);

// Starts argv[0] (searched in PATH when it has no slash) with standard input
// and standard error on /dev/null, and waits for it. Nothing when it could
// not be started.
std::optional<ChildOutput> run_child(const std::vector<std::string>& argv,
                                     const EnvOverrides& env = {});

// Runs every command, several at a time; the results keep the commands' order.
std::vector<std::optional<ChildOutput>> run_children(
    const std::vector<std::vector<std::string>>& commands, const EnvOverrides& env = {});

// Runs argv[0] (searched in PATH) with every standard stream on /dev/null,
// so that a daemon it leaves behind (a tmux server) holds no pipe of ours
// open; returns its exit status, -1 when it could not run or did not exit.
int run_quiet(const std::vector<std::string>& argv);

// Whether `program` is found in PATH.
bool program_available(const std::string& program);

// argv[0] itself when it holds a slash, else its first match in PATH; empty
// when there is none.
std::string find_program(const std::string& name);

struct BackgroundChildOptions {
  // argv[0] is searched in PATH when it has no slash.
  std::vector<std::string> argv;
  // The file to run when it is not argv[0], e.g. a link whose name differs.
  std::string program;
  // Empty: the current directory.
  std::string working_directory;
  // Set for the program on top of the inherited environment.
  EnvOverrides env;
};

// A program kept running while a test looks at it, in a process group of its
// own. Its standard input is a pipe this side holds open, so a program that
// reads it waits; its output goes to /dev/null. The destructor closes the
// pipe, sends SIGTERM to the group, and kills the group and reaps the program
// if it has not ended two seconds later.
class BackgroundChild {
 public:
  static errors::Result<std::unique_ptr<BackgroundChild>> start(
      const BackgroundChildOptions& options);
  ~BackgroundChild();
  BackgroundChild(const BackgroundChild&) = delete;
  BackgroundChild& operator=(const BackgroundChild&) = delete;

  pid_t pid() const { return pid_; }

 private:
  BackgroundChild(pid_t pid, int input) : pid_(pid), input_(input) {}

  pid_t pid_;
  int input_;
};

struct PtyChildOptions {
  // argv[0] is looked up in PATH.
  std::vector<std::string> argv;
  // Set for the child, replacing inherited values.
  EnvOverrides set_env;
  // Removed from the inherited environment.
  std::vector<std::string> unset_env;
  // Empty: the current directory.
  std::string working_directory;
  std::uint16_t rows = 24;
  std::uint16_t cols = 80;
  std::uint16_t pixel_width = 0;
  std::uint16_t pixel_height = 0;
  // Whether the terminal echoes what the master side writes.
  bool echo = true;
};

// A program on the slave side of a new pseudo-terminal. The destructor
// closes the master side, sends SIGHUP, and kills and reaps the program if
// it has not ended two seconds later.
class PtyChild {
 public:
  static errors::Result<std::unique_ptr<PtyChild>> start(const PtyChildOptions& options);
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  // Close-on-exec; owned by this object.
  int master() const { return master_; }
  pid_t pid() const { return pid_; }

  // Writes all of `bytes`; false when the master side refused them.
  bool write(std::string_view bytes);

  // Reads until `needle` appears after what earlier calls consumed; returns
  // the output up to and including it, or nothing after `timeout` or at the
  // end of the output.
  std::optional<std::string> read_until(
      std::string_view needle, std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Everything read so far, for a failure message.
  const std::string& output() const { return output_; }

  // The exit status once the program has ended, within `timeout`; -1 when it
  // did not exit normally.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  PtyChild(pid_t pid, int master) : pid_(pid), master_(master) {}

  pid_t pid_;
  int master_;
  bool reaped_ = false;
  std::string output_;
  std::size_t consumed_ = 0;
};

}  // namespace test_support
