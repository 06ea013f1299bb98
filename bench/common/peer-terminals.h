#pragma once

// The terminals the GUI benchmarks run side by side: tondrel-tty-gui and the
// peers from Debian, each told to run one command in a window of 80×24 cells,
// started alike (a process group of their own, Mesa's software renderer, a
// home and configuration directory of the benchmark's, /bin/sh as the shell).
// A peer that is not installed is skipped by the caller.
//
//   for (const auto& t : bench_common::peer_terminals(TONDREL_GUI_PROGRAM))
//     if (bench_common::installed(t)) launch(t.command({"sh", "-c", "..."}));

#include <string>
#include <vector>

#include "test-support/child-process.h"

namespace bench_common {

struct PeerTerminal {
  std::string name;
  // The program and its options up to the command it runs.
  std::vector<std::string> prefix;

  std::vector<std::string> command(const std::vector<std::string>& argv) const;
};

// tondrel-tty-gui (at `gui_program`), alacritty, kitty and xterm.
std::vector<PeerTerminal> peer_terminals(const std::string& gui_program);

bool installed(const PeerTerminal& terminal);

// The environment beside the inherited one for a terminal on `display`
// whose home is `home`.
test_support::EnvOverrides terminal_env(const std::string& display, const std::string& home);

}  // namespace bench_common
