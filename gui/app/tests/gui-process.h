#pragma once

// The built tondrel-tty-gui as a child of a test: started with its output
// in files, waited for with a deadline, and stopped (its whole process
// group) when the object goes.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace gui::app::testing {

class GuiProcess {
 public:
  // Inherits the environment with `env` laid over it; the software
  // renderer is chosen and leak checks are off (Mesa's driver keeps its
  // allocations to the end). Standard error goes to `err_file` when one is
  // named (as `2> FILE` would), else to a file of the object's own.
  static std::optional<GuiProcess> start(const std::vector<std::string>& args,
                                         const test_support::EnvOverrides& env = {},
                                         const std::filesystem::path& err_file = {});
  // The same, run by the program of `launcher` with its arguments (setpriv
  // dropping privileges, say).
  static std::optional<GuiProcess> start_under(const std::vector<std::string>& launcher,
                                               const std::vector<std::string>& args,
                                               const test_support::EnvOverrides& env = {});
  GuiProcess(GuiProcess&& other) noexcept;
  GuiProcess& operator=(GuiProcess&&) = delete;
  ~GuiProcess();

  // The exit status, or none when it has not exited by the deadline (or
  // died of a signal: -1).
  std::optional<int> wait_exit(std::chrono::milliseconds limit);
  std::string out() const;
  std::string err() const;
  pid_t pid() const { return pid_; }

 private:
  GuiProcess() = default;
  static std::optional<GuiProcess> start_under(const std::vector<std::string>& launcher,
                                               const std::vector<std::string>& args,
                                               const test_support::EnvOverrides& env,
                                               const std::filesystem::path& err_file);

  pid_t pid_ = -1;
  std::unique_ptr<test_support::TempDir> dir_ = std::make_unique<test_support::TempDir>();
  std::filesystem::path err_path_;
};

// A home of its own under `home` (configuration, cache, data and runtime
// directories, /bin/sh as the shell), so that no configuration of the
// machine is read; laid over `base`.
test_support::EnvOverrides private_home(const test_support::TempDir& home, test_support::EnvOverrides base = {});

// The program's path in the build tree.
std::string gui_program();

// The ids of the windows of class `window_class` on the display of `env`.
std::vector<std::string> find_windows(const test_support::EnvOverrides& env,
                                      const std::string& window_class = "org.tondrel.tty");

}  // namespace gui::app::testing
