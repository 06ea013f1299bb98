#pragma once

// The configuration options every program takes before its subcommand:
// -n/--skip-config, --config-file CONFIG_FILE and --config name=value (any
// number), read back as "skip_config", "config_file" and "config_override".
//
//   cmdline::Command command{"tondrel-tty-gui"};
//   gui_subcommands::add_config_options(command);

#include "cmdline/command.h"

namespace gui_subcommands {

void add_config_options(cmdline::Command& command);

}  // namespace gui_subcommands
