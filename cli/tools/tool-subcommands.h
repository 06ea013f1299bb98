#pragma once

// The imgcat, record and replay subcommands of tondrel-tty: their options
// added to the program's one command-line definition, and after the parse,
// the run of whichever of them was chosen.
//
//   CLI::App app{"tondrel-tty"};
//   auto tools = cli::add_tool_subcommands(app);
//   CLI11_PARSE(app, argc, argv);
//   if (auto status = cli::run_chosen_tool(*tools)) return *status;

#include <memory>
#include <optional>

#include "cli/app/cli11-forward.h"

namespace cli {

// The imgcat, record and replay subcommands with their options, added to the program's definition.
class ToolSubcommands;
std::shared_ptr<ToolSubcommands> add_tool_subcommands(CLI::App& app);
// After a successful parse: the exit status of the tool that was chosen, or nullopt when none was.
std::optional<int> run_chosen_tool(ToolSubcommands& tools);

}  // namespace cli
