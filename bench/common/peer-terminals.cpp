/*
 * Describes how to launch several terminal programs so that a benchmark can treat them alike: a
 * prefix for each, a check that it can be run, and a common environment.
 */
#include "bench/common/peer-terminals.h"

#include <unistd.h>

namespace bench_common {

std::vector<std::string> PeerTerminal::command(const std::vector<std::string>& argv) const {
  std::vector<std::string> out = prefix;
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

std::vector<PeerTerminal> peer_terminals(const std::string& gui_program) {
  // Each prefix must end just where the command begins: after "--" or "-e", or for kitty after its
  // last option.
  return {
      {"tondrel-tty-gui", {gui_program, "start", "--"}},
      {"alacritty",
       {"alacritty", "-o", "window.dimensions.columns=80", "-o", "window.dimensions.lines=24", "-e"}},
      // Its window is given in pixels unless the size says cells.
      {"kitty", {"kitty", "-o", "initial_window_width=80c", "-o", "initial_window_height=24c"}},
      {"xterm", {"xterm", "-geometry", "80x24", "-e"}},
  };
}

bool installed(const PeerTerminal& terminal) {
  const std::string& program = terminal.prefix.front();
  // A name with a slash is a path and is tested directly; a bare name goes to program_available.
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  return test_support::program_available(program);
}

test_support::EnvOverrides terminal_env(const std::string& display, const std::string& home) {
  return {{"DISPLAY", display},
          {"LIBGL_ALWAYS_SOFTWARE", "1"},
          {"HOME", home},
          {"XDG_CONFIG_HOME", home + "/config"},
          {"XDG_RUNTIME_DIR", home},
          {"SHELL", "/bin/sh"}};
}

}  // namespace bench_common
