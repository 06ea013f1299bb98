#pragma once

// The options of `ssh`: the destination, ssh_config style overrides,
// protocol tracing, the window class and position, and the program to run.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "config/domains/tls-domain.h"
#include "config/types/gui-position.h"
#include "dynamic-value/debug-text.h"

namespace gui_subcommands {

struct SshCommand {
  config::SshParameters user_at_host_and_port;
  std::vector<std::pair<std::string, std::string>> config_override;
  bool verbose = false;
  std::optional<std::string> class_name;
  std::optional<config::GuiPosition> position;
  std::vector<std::string> prog;

  static cmdline::Command& add_arguments(cmdline::Command& command);
  static cmdline::ParseResult<SshCommand> from_matches(const cmdline::Matches& matches);
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const SshCommand&, const SshCommand&) = default;
};

}  // namespace gui_subcommands
