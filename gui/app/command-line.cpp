// The global options and reading them into Opt.

#include "gui/app/command-line.h"

#include "cmdline/help.h"
#include "cmdline/parse.h"
#include "config/frontend/version-info.h"
#include "gui-subcommands/config-options.h"
#include "gui-subcommands/name-value.h"

namespace gui::app {

// Turns the program's arguments into an `Opt` in two stages. The definition built here, global
// options first and then the GUI subcommands, drives cmdline::parse, and Opt::from_matches copies
// the matches into typed fields. The ids looked up there have to agree with the ids registered in
// the definition. Failures at either stage come back as a parse error, which `run` prints before
// it exits with that error's status.
cmdline::Command gui_command_definition() {
  using cmdline::Arg;
  cmdline::Command command{std::string(kProgramName)};
  command.about =
      "Tondrel TTY: a GPU-accelerated terminal emulator with a built-in multiplexer";
  command.version = std::string(config::program_version());
  gui_subcommands::add_config_options(command);
  command.arg(Arg::flag("attach_parent_console")
                  .long_name_is("attach-parent-console")
                  .help_is("On Windows, whether to attempt to attach to the parent process console "
                           "to display logging output"));
  gui_subcommands::add_gui_subcommands(command);
  return command;
}

cmdline::ParseResult<Opt> Opt::from_matches(const cmdline::Matches& matches) {
  Opt opt;
  auto skip = matches.flag("skip_config");
  if (!skip) return std::unexpected(skip.error());
  opt.skip_config = *skip;
  auto file = matches.value("config_file");
  if (!file) return std::unexpected(file.error());
  opt.config_file = *file;
  auto pairs = matches.list("config_override");
  if (!pairs) return std::unexpected(pairs.error());
  // Pairs are appended as they come, so a name given twice stays twice; `run` hands them on to the
  // configuration in this same order.
  for (const auto& text : *pairs) {
    auto pair = gui_subcommands::parse_name_value_pair(text);
    if (!pair) return cmdline::parse_failure(cmdline::ErrorKind::InvalidValue, pair.error());
    opt.config_override.push_back(std::move(*pair));
  }
  auto attach = matches.flag("attach_parent_console");
  if (!attach) return std::unexpected(attach.error());
  opt.attach_parent_console = *attach;
  // With no subcommand `cmd` stays empty, and choose_subcommand then parses
  // default_gui_startup_args from the configuration instead.
  if (matches.subcommand() != nullptr) {
    auto sub = gui_subcommands::SubCommand::from_matches(matches);
    if (!sub) return std::unexpected(sub.error());
    opt.cmd = std::move(*sub);
  }
  return opt;
}

void Opt::debug(dynamic_value::DebugWriter& w) const {
  w.open_record("Opt");
  w.field("skip_config", skip_config);
  w.field("config_file", config_file);
  w.item();
  w.text("config_override: ");
  w.open_list();
  for (const auto& [name, value] : config_override) {
    w.item();
    w.tuple("", name, value);
  }
  // Closes the list; the close after `cmd` ends the record, so each open call keeps its own close.
  w.close();
  w.field("attach_parent_console", attach_parent_console);
  w.field("cmd", cmd);
  w.close();
}

cmdline::ParseResult<Opt> parse_command_line(const std::vector<std::string>& args) {
  const cmdline::Command definition = gui_command_definition();
  auto matches = cmdline::parse(definition, args);
  if (!matches) return std::unexpected(matches.error());
  auto opt = Opt::from_matches(*matches);
  if (!opt) {
    // Matches do not carry the definition, so an error found while reading them gets its usage
    // line here; errors from the parse itself are returned unchanged above.
    opt.error().usage = cmdline::usage_line({&definition});
  }
  return opt;
}

}  // namespace gui::app
