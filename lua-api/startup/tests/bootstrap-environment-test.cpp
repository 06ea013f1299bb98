// A program started after the bootstrap sees none of the variables that a
// parent terminal or a parent instance left, and finds the front end.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace lua_api {
namespace {

namespace fs = std::filesystem;

// Starts the startup child with a polluted environment, lets it bootstrap and run env, and checks
// the printed variables. The check needs a separate process because the bootstrap changes the
// environment of the process it runs in. parse_env turns the child's output into a map for lookups
// by name.
std::map<std::string, std::string> parse_env(const std::string& text) {
  std::map<std::string, std::string> vars;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Only the first '=' separates, so A=b=c gives A the value b=c; a line without one is skipped.
    const auto equals = line.find('=');
    if (equals != std::string::npos) vars[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return vars;
}

TEST(BootstrapEnvironmentTest, ChildrenSeeACleanedEnvironment) {
  test_support::TempDir dir;
  const std::vector<std::string> inherited = {
      "CORVANE_EXECUTABLE=/old/corvane",  "CORVANE_EXECUTABLE_DIR=/old",
      "CORVANE_CONFIG_FILE=/old/c.lua",   "CORVANE_CONFIG_DIR=/old",
      "CORVANE_PANE=3",                   "CORVANE_UNIX_SOCKET=/run/old/sock",
      "SHELL=/bin/zsh",                   "WINDOWID=4711",
      "VTE_VERSION=7600",                 "TONDREL_TTY_PANE=5",
      "TERM=xterm-256color",              "CORVANE_LOG=off"};
  std::vector<std::string> environment = inherited;
  environment.push_back("PATH=/usr/bin:/bin");
  // A temporary home and runtime directory keep the user's own files out of the run.
  environment.push_back("HOME=" + dir.path().string());
  environment.push_back("XDG_RUNTIME_DIR=" + dir.dir("run"));

  test_support::RunOptions options;
  options.argv = {LUA_API_STARTUP_CHILD, "env"};
  options.environment = environment;
  // Piped so that the exit status assertion below can show what the child wrote to it.
  options.error = test_support::ErrorStream::Pipe;
  const auto ran = test_support::run_child(options);
  ASSERT_TRUE(ran);
  ASSERT_EQ(ran->exit_status, 0) << ran->err;
  const auto vars = parse_env(ran->out);

  for (const char* gone : {"CORVANE_EXECUTABLE", "CORVANE_EXECUTABLE_DIR", "CORVANE_CONFIG_FILE",
                           "CORVANE_CONFIG_DIR", "CORVANE_PANE", "CORVANE_UNIX_SOCKET", "SHELL",
                           "WINDOWID", "VTE_VERSION"}) {
    EXPECT_FALSE(vars.contains(gone)) << gone;
  }
  // The paths are compared as strings, so the child's own path is first made absolute and free of
  // symbolic links.
  const fs::path program = fs::canonical(LUA_API_STARTUP_CHILD);
  ASSERT_TRUE(vars.contains("TONDREL_TTY_EXECUTABLE"));
  EXPECT_EQ(vars.at("TONDREL_TTY_EXECUTABLE"), (program.parent_path() / "tondrel-tty").string());
  EXPECT_EQ(vars.at("TONDREL_TTY_EXECUTABLE_DIR"), program.parent_path().string());
  // What is not the parent's to leave behind stays.
  EXPECT_EQ(vars.at("TONDREL_TTY_PANE"), "5");
  EXPECT_EQ(vars.at("TERM"), "xterm-256color");
}

}  // namespace
}  // namespace lua_api
