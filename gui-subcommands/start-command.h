#pragma once

// The options of `start` and `blocking-start`: what the GUI runs in its
// first pane, where, and whether it may hand the request to a GUI that
// already runs.

#include <optional>
#include <string>
#include <vector>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "config/types/gui-position.h"
#include "dynamic-value/debug-text.h"

namespace gui_subcommands {

struct StartCommand {
  bool no_auto_connect = false;
  bool always_new_process = false;
  bool new_tab = false;
  // A path, taken byte for byte.
  std::optional<std::string> cwd;
  // The dummy -e that leads a program line; it changes nothing.
  bool _cmd = false;
  std::optional<std::string> class_name;
  std::optional<std::string> workspace;
  std::optional<config::GuiPosition> position;
  std::optional<std::string> domain;
  bool attach = false;
  // Program words, byte for byte.
  std::vector<std::string> prog;

  static cmdline::Command& add_arguments(cmdline::Command& command);
  static cmdline::ParseResult<StartCommand> from_matches(const cmdline::Matches& matches);
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const StartCommand&, const StartCommand&) = default;
};

}  // namespace gui_subcommands
