#pragma once

// The nineteen subcommands of `cli` with their options and help texts,
// added to the `cli` subcommand's definition. Each entry's `take` gives the
// record its options filled in after a parse.

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/app/cli11-forward.h"
#include "cli/commands/cli-records.h"

namespace cli {

struct CliSubcommandEntry {
  CLI::App* app = nullptr;
  std::function<CliSubCommand()> take;
};

// With `only`, just that one is added: a line that names its subcommand
// needs none of the others' definitions (help pages do).
std::vector<CliSubcommandEntry> add_cli_subcommands(CLI::App& cli,
                                                    std::optional<std::string_view> only = {});

inline constexpr std::array<std::string_view, 19> kCliSubcommandNames{
    "list",
    "list-clients",
    "proxy",
    "tlscreds",
    "move-pane-to-new-tab",
    "split-pane",
    "spawn",
    "send-text",
    "get-text",
    "activate-pane-direction",
    "get-pane-direction",
    "kill-pane",
    "activate-pane",
    "adjust-pane-size",
    "activate-tab",
    "set-tab-title",
    "set-window-title",
    "rename-workspace",
    "zoom-pane"};
bool is_cli_subcommand_name(std::string_view word);

// "up", "UP" and "Up" alike; nothing for another word.
std::optional<mux::PaneDirection> pane_direction_from_word(std::string_view word);

}  // namespace cli
