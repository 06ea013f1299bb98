// The `ssh` subcommand's domain record and first window.

#include "gui/app/ssh-start.h"

#include <cctype>

#include "ssh-config/known-keywords.h"
#include "ssh-config/ssh-config.h"

namespace gui::app {

config::SshDomain ssh_domain_for(const gui_subcommands::SshCommand& command) {
  config::SshDomain record;
  const config::SshParameters& target = command.user_at_host_and_port;
  record.name = "SSH to " + target.to_string();
  record.remote_address = target.host_and_port;
  record.username = target.username;
  if (command.verbose) record.ssh_option["corvane_ssh_verbose"] = "true";
  std::string named;
  for (const auto& [name, value] : command.config_override) {
    std::string lowered = name;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // As OpenSSH does, a name it does not know is refused rather than
    // ignored: the connection fails with the reason before it starts.
    if (!ssh_config::is_known_keyword(lowered)) {
      record.ssh_option.try_emplace(std::string(ssh_config::kRefusedOption),
                                    "Bad configuration option: " + lowered);
      continue;
    }
    // As OpenSSH reads a repeated -o: the first value wins (ssh_config's rule).
    if (!ssh_config::add_option_value(record.ssh_option, lowered, value)) continue;
    if (!(" " + named + " ").contains(" " + lowered + " ")) named += (named.empty() ? "" : " ") + lowered;
  }
  // The session refuses those it would leave aside.
  if (!named.empty()) record.ssh_option[std::string(ssh_config::kNamedOptions)] = named;
  return record;
}

SshFirstWindow ssh_first_window_for(const gui_subcommands::SshCommand& command) {
  SshFirstWindow first;
  first.options.prog = command.prog;
  first.options.class_name = command.class_name;
  first.options.position = command.position;
  first.options.no_auto_connect = true;
  first.options.always_new_process = true;
  if (!command.prog.empty()) first.command = pty::CommandBuilder::from_argv(command.prog);
  return first;
}

}  // namespace gui::app
