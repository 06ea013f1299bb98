#pragma once

// The domain the `ssh` subcommand makes for its first window: "SSH to" the
// host and port, with the user when one is given, the configured defaults
// for everything else, the subcommand's ssh options and its program as the
// remote command.

#include "config/domains/ssh-domain.h"
#include "gui-subcommands/ssh-command.h"

namespace gui::app {

config::SshDomain ssh_domain_for(const gui_subcommands::SshCommand& command);

}  // namespace gui::app
