#pragma once

// The command line of tondrel-tty-gui: four global options, then one of the
// GUI subcommands (gui-subcommands/), read into `Opt`.
//
//   auto opt = gui::app::parse_command_line(args);   // args without argv[0]
//   if (!opt) { print(cmdline::render(opt.error())); exit(opt.error().exit_status()); }

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "cmdline/parse-error.h"
#include "dynamic-value/debug-text.h"
#include "gui-subcommands/subcommand.h"

namespace gui::app {

inline constexpr std::string_view kProgramName = "tondrel-tty-gui";

struct Opt {
  bool skip_config = false;
  // A path, taken byte for byte.
  std::optional<std::string> config_file;
  std::vector<std::pair<std::string, std::string>> config_override;
  // Read and left without effect.
  bool attach_parent_console = false;
  std::optional<gui_subcommands::SubCommand> cmd;

  // `cmd` is absent when the parse chose no subcommand.
  static cmdline::ParseResult<Opt> from_matches(const cmdline::Matches& matches);
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const Opt&, const Opt&) = default;
};

// The whole definition: name, about text, version, global options and the
// seven subcommands.
cmdline::Command gui_command_definition();

cmdline::ParseResult<Opt> parse_command_line(const std::vector<std::string>& args);

}  // namespace gui::app
