#pragma once

// A private runtime directory and home for a test that runs the programs:
// <root>/run (0700, the XDG_RUNTIME_DIR) and <root>/home with the XDG
// directories below it, removed with the test. Reading what a daemon leaves
// there: its pid file and its log; and whether a daemon has ended.
//
//   test_support::PrivateRuntime dirs;
//   options.env = dirs.env();
//   auto pid = test_support::read_pid_file(dirs.runtime() / "pid");

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace test_support {

class PrivateRuntime {
 public:
  PrivateRuntime();

  const std::filesystem::path& root() const { return root_.path(); }
  // $XDG_RUNTIME_DIR/tondrel-tty: where the programs keep sockets, pid and log.
  std::filesystem::path runtime() const { return root_.path() / "run" / "tondrel-tty"; }
  // XDG_RUNTIME_DIR, HOME and the XDG configuration, cache and data homes.
  EnvOverrides env() const;

 private:
  TempDir root_;
};

// The whole file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The pid in a pid file once it holds "<pid>\n"; nothing when it is not a
// regular file.
std::optional<pid_t> read_pid_file(const std::filesystem::path& path);

// Whether the process `pid` has ended: gone, or a zombie none of whose
// threads still runs (no one reaps a daemon here). A killed process's first
// thread turns zombie while the others may still be exiting, holding its
// files open and so the locks on them, its pid file's included.
bool process_ended(pid_t pid);

}  // namespace test_support
