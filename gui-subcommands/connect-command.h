#pragma once

// The options of `connect`: the multiplexer domain to attach to, and how
// its first window is placed and what it runs.

#include <optional>
#include <string>
#include <vector>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "config/types/gui-position.h"
#include "dynamic-value/debug-text.h"

namespace gui_subcommands {

struct ConnectCommand {
  std::string domain_name;
  bool new_tab = false;
  std::optional<std::string> class_name;
  std::optional<std::string> workspace;
  std::optional<config::GuiPosition> position;
  std::vector<std::string> prog;

  static cmdline::Command& add_arguments(cmdline::Command& command);
  static cmdline::ParseResult<ConnectCommand> from_matches(const cmdline::Matches& matches);
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const ConnectCommand&, const ConnectCommand&) = default;
};

}  // namespace gui_subcommands
