// The arguments of StartCommand and its reading from a parse.

#include "gui-subcommands/start-command.h"

#include "gui-subcommands/read-fields.h"
#include "gui-subcommands/shared-args.h"

namespace gui_subcommands {

// Each id registered here is the key that from_matches looks up, so a new option needs a matching
// read there, under the same string. If an id is absent from the definition, that read fails with
// "the following required argument was not provided", even for a plain flag.
cmdline::Command& StartCommand::add_arguments(cmdline::Command& command) {
  using cmdline::Arg;
  command.arg(Arg::flag("no_auto_connect")
                  .long_name_is("no-auto-connect")
                  .help_is("If true, do not connect to domains marked as connect_automatically in "
                           "your tondrel-tty.lua configuration file"));
  command.arg(Arg::flag("always_new_process")
                  .long_name_is("always-new-process")
                  .help_is("If enabled, don't try to ask an existing tondrel-tty-gui instance to start "
                           "the command.  Instead, always start the GUI in this invocation of "
                           "tondrel-tty so that you can wait for the command to complete by waiting "
                           "for this process to finish"));
  // `start --new-tab --always-new-process` is refused while parsing, since a tab needs a running
  // GUI to go into and the other flag rules that out. from_matches therefore has no check of its
  // own for the pair.
  command.arg(Arg::flag("new_tab")
                  .long_name_is("new-tab")
                  .conflicts("always_new_process")
                  .help_is("When spawning into an existing GUI instance, spawn a new tab into the "
                           "active window rather than spawn a new window"));
  command.arg(Arg::option("cwd", "CWD")
                  .long_name_is("cwd")
                  .help_is("Specify the current working directory for the initially spawned program"));
  // `start -e bash -l` sets _cmd and leaves prog as {"bash", "-l"}, the same words as without -e.
  command.arg(Arg::flag("_cmd").shorthand('e').hide().help_is(
      "Dummy argument that consumes \"-e\" and does nothing. This is meant as a compatibility "
      "layer for the common convention of passing the command to run with \"-e\": the rest of "
      "the command line is taken as the program to run. Passing the program as a plain trailing "
      "command is preferred"));
  command.arg(class_arg());
  command.arg(workspace_arg());
  command.arg(position_arg(true));
  command.arg(Arg::option("domain", "DOMAIN")
                  .long_name_is("domain")
                  .utf8_text()
                  .help_is("Name of the multiplexer domain section from the configuration to which "
                           "you'd like to connect. If omitted, the default domain will be used"));
  // The rule is enforced by the parser: `start --attach` alone fails and names `--domain <DOMAIN>`
  // as missing.
  command.arg(Arg::flag("attach")
                  .long_name_is("attach")
                  .needs("domain")
                  .help_is("When used with --domain, if the domain already has running panes, "
                           "tondrel-tty will simply attach and will NOT spawn the specified PROG. If "
                           "you omit --attach when using --domain, tondrel-tty will attach AND then "
                           "spawn PROG"));
  // Once the first program word is met, later words belong to the program even if they look like
  // options: `start vim --cwd` gives prog {"vim", "--cwd"} and leaves cwd unset.
  command.arg(prog_arg("Instead of executing your shell, run PROG. For example: `tondrel-tty start -- "
                       "bash -l` will spawn bash as if it were a login shell. [aliases: -e]"));
  return command;
}

// The order of the reads matters when several ids are missing, because the first one is reported.
// A bare "start" definition without arguments yields an error about no_auto_connect.
cmdline::ParseResult<StartCommand> StartCommand::from_matches(const cmdline::Matches& matches) {
  StartCommand record;
  FieldReader read(matches);
  read.flag("no_auto_connect", record.no_auto_connect);
  read.flag("always_new_process", record.always_new_process);
  read.flag("new_tab", record.new_tab);
  read.value("cwd", record.cwd);
  read.flag("_cmd", record._cmd);
  // The id is "class", while the field is class_name because `class` is a C++ keyword. debug
  // prints the id as well.
  read.value("class", record.class_name);
  read.value("workspace", record.workspace);
  read.position(record.position);
  read.value("domain", record.domain);
  read.flag("attach", record.attach);
  read.list("prog", record.prog);
  // The reads above return no status, so this one check covers them all and must stay after the
  // last of them.
  if (auto failed = read.take_error()) return std::unexpected(std::move(*failed));
  return record;
}

void StartCommand::debug(dynamic_value::DebugWriter& w) const {
  w.open_record("StartCommand");
  w.field("no_auto_connect", no_auto_connect);
  w.field("always_new_process", always_new_process);
  w.field("new_tab", new_tab);
  w.field("cwd", cwd);
  w.field("_cmd", _cmd);
  w.field("class", class_name);
  w.field("workspace", workspace);
  w.field("position", position);
  w.field("domain", domain);
  w.field("attach", attach);
  w.field("prog", prog);
  w.close();
}

}  // namespace gui_subcommands
