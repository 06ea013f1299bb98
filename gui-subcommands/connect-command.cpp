// The arguments of ConnectCommand and its reading from a parse.

#include "gui-subcommands/connect-command.h"

#include "gui-subcommands/read-fields.h"
#include "gui-subcommands/shared-args.h"

namespace gui_subcommands {

// The ids registered here and in the shared builders are the keys from_matches looks up, so an id
// has to change in both places. The command passed in is returned to allow chaining.
cmdline::Command& ConnectCommand::add_arguments(cmdline::Command& command) {
  using cmdline::Arg;
  command.arg(Arg::positional("domain_name", "DOMAIN_NAME")
                  .required_arg()
                  .utf8_text()
                  .help_is("Name of the multiplexer domain section from the configuration to which "
                           "you'd like to connect"));
  command.arg(Arg::flag("new_tab")
                  .long_name_is("new-tab")
                  .help_is("When spawning into an existing GUI instance, spawn a new tab into the "
                           "active window rather than spawn a new window"));
  command.arg(class_arg());
  command.arg(workspace_arg());
  command.arg(position_arg(false));
  // By the help's example, `connect DOMAIN -- bash -l` fills domain_name with the first word and
  // leaves "bash" and "-l" for prog.
  command.arg(prog_arg("Instead of executing your shell, run PROG. For example: `tondrel-tty connect "
                       "DOMAIN -- bash -l` will spawn bash as if it were a login shell"));
  return command;
}

cmdline::ParseResult<ConnectCommand> ConnectCommand::from_matches(const cmdline::Matches& matches) {
  ConnectCommand record;
  FieldReader read(matches);
  // FieldReader::value fills only an optional string, so the mandatory name goes through a local
  // before it reaches the plain string in the record.
  std::optional<std::string> domain;
  read.value("domain_name", domain);
  read.flag("new_tab", record.new_tab);
  read.value("class", record.class_name);
  read.value("workspace", record.workspace);
  read.position(record.position);
  read.list("prog", record.prog);
  // Has to come before the test for a missing domain: a failed read also leaves `domain` empty,
  // and the real error would otherwise be reported as a missing argument.
  if (auto failed = read.take_error()) return std::unexpected(std::move(*failed));
  if (!domain) {
    return cmdline::parse_failure(cmdline::ErrorKind::MissingRequiredArgument,
                                  "the following required argument was not provided: domain_name");
  }
  record.domain_name = std::move(*domain);
  return record;
}

// Fields are written in declaration order, and class_name appears under its argument id, "class".
void ConnectCommand::debug(dynamic_value::DebugWriter& w) const {
  w.open_record("ConnectCommand");
  w.field("domain_name", domain_name);
  w.field("new_tab", new_tab);
  w.field("class", class_name);
  w.field("workspace", workspace);
  w.field("position", position);
  w.field("prog", prog);
  w.close();
}

}  // namespace gui_subcommands
