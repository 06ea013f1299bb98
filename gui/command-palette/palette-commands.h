#pragma once

// The command palette's list: the default commands, the launch menu, the
// domains and workspaces of the multiplexer (when one runs), and the
// actions bound in the window's input map that are not among them yet.
// Built afresh each time the palette opens, on the GUI thread.

#include <vector>

#include "config/schema/config.h"
#include "gui/commands/command-def.h"

namespace gui::command_palette {

std::vector<commands::ExpandedCommand> palette_commands(const config::Config& config);

}  // namespace gui::command_palette
