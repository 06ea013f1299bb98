// Building the remote command line of an SSH pane.

#include "mux/ssh/remote-command.h"

#include "utf8/validate.h"

namespace mux {

errors::Result<std::optional<std::string>> remote_command_line(
    config::Shell shell, const pty::CommandBuilder& command,
    const std::optional<std::string>& command_dir, const std::map<std::string, std::string>& env) {
  if (shell == config::Shell::Unknown) {
    if (command.is_default_prog()) return std::optional<std::string>();
    auto line = command.as_unix_command_line();
    if (!line) return std::unexpected(std::move(line.error()));
    return std::optional(std::move(*line));
  }

  std::string line;
  if (command_dir) {
    line += "cd " + pty::shell_quote(*command_dir) + ";";
  } else if (const auto& cwd = command.get_cwd()) {
    if (!utf8::is_valid(*cwd)) return errors::fail("converting cwd to string");
    line += "cd " + pty::shell_quote(*cwd) + ";";
  }
  line += "env";
  for (const auto& [name, value] : env) line += " " + pty::shell_quote(name + "=" + value);
  line += " ";
  if (command.is_default_prog()) {
    line += "$SHELL -c " + pty::shell_quote(kLoginShellProbe);
  } else {
    auto program = command.as_unix_command_line();
    if (!program) return std::unexpected(std::move(program.error()));
    line += *program;
  }
  return std::optional(std::move(line));
}

}  // namespace mux
