// The README as a newcomer follows it: its key table is what show-keys
// prints, its configuration examples load, and every command block marked
// for it runs with the built programs and a home of its own, the
// multiplexing examples against a server started for them.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/app/tests/gui-process.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"

namespace gui::app::testing {
namespace {

const std::filesystem::path kTop = TONDREL_SOURCE_DIR;

struct Example {
  std::string marker;  // what follows "readme-test: "
  std::size_t line = 0;
  std::string script;
};

// The ```sh blocks that follow a "<!-- readme-test: ... -->" line.
std::vector<Example> marked_examples() {
  std::ifstream in(kTop / "README.md");
  std::vector<Example> examples;
  std::optional<Example> open;
  bool inside = false;
  std::size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    constexpr std::string_view kMarker = "<!-- readme-test: ";
    if (line.starts_with(kMarker) && line.ends_with(" -->")) {
      open = Example{line.substr(kMarker.size(), line.size() - kMarker.size() - 4), number, {}};
    } else if (open && !inside && (line == "```sh" || line == "```lua")) {
      inside = true;
    } else if (inside && line == "```") {
      examples.push_back(std::move(*open));
      open.reset();
      inside = false;
    } else if (inside) {
      open->script += line + "\n";
    }
  }
  return examples;
}

test_support::EnvOverrides readme_env(const test_support::TempDir& home) {
  const std::string bin = std::filesystem::path(gui_program()).parent_path().string();
  const char* path = std::getenv("PATH");
  // The programs' leaks at exit are their process's lifetime, not the examples'.
  return private_home(home, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"ASAN_OPTIONS", "detect_leaks=0"},
                             {"PATH", bin + ":" + (path != nullptr ? path : "/usr/bin:/bin")}});
}

TEST(Readme, TheKeyTableIsWhatShowKeysPrints) {
  if (!test_support::program_available("python3")) GTEST_SKIP() << "python3 is missing";
  test_support::RunOptions run;
  run.argv = {"python3", (kTop / "scripts" / "gen-readme-keys").string(), "--check", "--program",
              gui_program(), (kTop / "README.md").string()};
  run.env = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  run.error = test_support::ErrorStream::Pipe;
  auto checked = test_support::run_child(run);
  ASSERT_TRUE(checked.has_value());
  EXPECT_EQ(checked->exit_status, 0) << checked->out << checked->err;
}

// The configuration examples load without a word of complaint; a fragment
// is loaded inside the lines that make a configuration.
TEST(Readme, TheConfigurationExamplesLoadCleanly) {
  std::size_t seen = 0;
  for (const Example& example : marked_examples()) {
    if (!example.marker.starts_with("config")) continue;
    ++seen;
    SCOPED_TRACE("README.md:" + std::to_string(example.line) + " (" + example.marker + ")");
    test_support::TempDir home;
    const auto file = home.path() / "example.lua";
    std::ofstream(file) << (example.marker == "config fragment"
                                ? "local corvane = require 'corvane'\nlocal config = corvane.config_builder()\n" +
                                      example.script + "return config\n"
                                : example.script);
    test_support::RunOptions run;
    // ls-fonts reports a configuration it cannot use on standard error.
    run.argv = {gui_program(), "--config-file", file.string(), "ls-fonts"};
    run.env = readme_env(home);
    run.error = test_support::ErrorStream::Pipe;
    auto loaded = test_support::run_child(run);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->exit_status, 0) << loaded->err;
    EXPECT_EQ(loaded->err.find("ERROR"), std::string::npos) << loaded->err << example.script;
  }
  EXPECT_EQ(seen, 4u);
}

TEST(Readme, TheExamplesRunAsWritten) {
  std::vector<Example> examples;
  for (Example& example : marked_examples()) {
    if (example.marker.starts_with("run")) examples.push_back(std::move(example));
  }
  ASSERT_GE(examples.size(), 3u) << "the README's marked examples were not found";
  for (const Example& example : examples) {
    SCOPED_TRACE("README.md:" + std::to_string(example.line) + " (" + example.marker + ")");
    ASSERT_TRUE(example.marker == "run" || example.marker == "run with a server") << example.marker;
    test_support::TempDir home;
    const auto env = readme_env(home);
    const auto runtime = home.path() / "runtime" / "tondrel-tty";
    if (example.marker == "run with a server") {
      // Its own streams on /dev/null: the daemon must not hold our pipe open.
      auto started = test_support::run_child(
          {"bash", "-c", "tondrel-tty-mux-server --daemonize </dev/null >/dev/null 2>&1"}, env);
      ASSERT_TRUE(started && started->exit_status == 0) << "the server did not start";
      ASSERT_TRUE(test_support::eventually([&] { return std::filesystem::is_socket(runtime / "sock"); }))
          << "the server did not listen";
    }
    test_support::RunOptions run;
    run.argv = {"bash", "-euo", "pipefail", "-c", example.script};
    run.env = env;
    run.error = test_support::ErrorStream::Pipe;
    auto ran = test_support::run_child(run);
    if (std::ifstream pid_file(runtime / "pid"); pid_file) {
      pid_t pid = 0;
      if (pid_file >> pid && pid > 0) ::kill(pid, SIGTERM);
    }
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(ran->exit_status, 0) << example.script << "\nstdout:\n" << ran->out << "\nstderr:\n" << ran->err;
  }
}

}  // namespace
}  // namespace gui::app::testing
