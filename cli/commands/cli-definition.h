#pragma once

// The nineteen subcommands of `cli` with their options and help texts,
// added to the `cli` subcommand's definition. Each entry's `take` gives the
// record its options filled in after a parse.

#include <functional>
#include <vector>

#include "cli/app/cli11-forward.h"
#include "cli/commands/cli-records.h"

namespace cli {

struct CliSubcommandEntry {
  CLI::App* app = nullptr;
  std::function<CliSubCommand()> take;
};

std::vector<CliSubcommandEntry> add_cli_subcommands(CLI::App& cli);

// "up", "UP" and "Up" alike; nothing for another word.
std::optional<mux::PaneDirection> pane_direction_from_word(std::string_view word);

}  // namespace cli
