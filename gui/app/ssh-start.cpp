// The `ssh` subcommand's domain record.

#include "gui/app/ssh-start.h"

#include <cctype>

namespace gui::app {

config::SshDomain ssh_domain_for(const gui_subcommands::SshCommand& command) {
  config::SshDomain record;
  const config::SshParameters& target = command.user_at_host_and_port;
  record.name = "SSH to " + target.host_and_port;
  record.remote_address = target.host_and_port;
  record.username = target.username;
  if (command.verbose) record.ssh_option["corvane_ssh_verbose"] = "true";
  for (const auto& [name, value] : command.config_override) {
    std::string lowered = name;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    record.ssh_option[lowered] = value;
  }
  if (!command.prog.empty()) record.default_prog = command.prog;
  return record;
}

}  // namespace gui::app
