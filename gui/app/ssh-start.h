#pragma once

// What the `ssh` subcommand starts: a domain named "SSH to" the user and
// host as given, with the configured defaults for everything else and the
// subcommand's ssh options, and a first window whose tab runs the
// subcommand's program. The program belongs to that first tab alone: later
// tabs of the domain run the remote default.

#include <optional>

#include "config/domains/ssh-domain.h"
#include "gui-subcommands/ssh-command.h"
#include "gui-subcommands/start-command.h"
#include "pty/command/command-builder.h"

namespace gui::app {

config::SshDomain ssh_domain_for(const gui_subcommands::SshCommand& command);

struct SshFirstWindow {
  gui_subcommands::StartCommand options;
  std::optional<pty::CommandBuilder> command;
};

SshFirstWindow ssh_first_window_for(const gui_subcommands::SshCommand& command);

}  // namespace gui::app
