#pragma once

// The command palette's list apart from the window: the order of the
// commands when it opens (recently used first, then by menu path and
// name), the filter, the row texts, and the entries a Lua handler of
// "augment-command-palette" adds.
//
//   sort_palette_commands(commands, recents, now);
//   auto rows = filter_palette_commands(commands, "split");

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/schema/config.h"
#include "dynamic-value/value.h"
#include "errors/error.h"
#include "gui/commands/command-def.h"
#include "gui/recent-entries/recent-files.h"

namespace gui::command_palette {

using commands::ExpandedCommand;

// Stable: commands with a recent score first, highest first; then by menu
// path (element by element, bytes; a prefix first), then by brief.
void sort_palette_commands(std::vector<ExpandedCommand>& commands,
                           const std::vector<recent_entries::RecentCommand>& recents,
                           recent_entries::Clock::time_point now);

// "{menubar joined by space}: {brief}. {doc} {action's debug text}".
std::string palette_match_label(const ExpandedCommand& command);

// Indices into `commands` in display order: all of them for an empty
// filter, else those whose label matches, best first (a brief equal to the
// filter first of all), equal scores in list order.
std::vector<std::size_t> filter_palette_commands(const std::vector<ExpandedCommand>& commands,
                                                 std::string_view filter);

// The row's text: "Menu | Path: Brief. Doc", the doc left out when empty
// or equal to the brief but for ASCII case.
std::string palette_row_label(const ExpandedCommand& command);

// The key column: up to `palette_max_key_assigments_for_action` distinct
// combinations joined by ", ", those without the super modifier first;
// empty for none.
std::string palette_key_label(const ExpandedCommand& command, const config::Config& config);

// The entries one handler result holds: a list of tables with `brief`,
// `action` and optional `doc` and `icon`; none for nil or an empty table.
errors::Result<std::vector<ExpandedCommand>> user_palette_entries(const dynamic_value::Value& value);

}  // namespace gui::command_palette
