#pragma once

// The show-keys subcommand: the bindings a window would use, as a text
// listing (key tables, then the mouse sections) or as a Lua configuration
// fragment that reproduces the key bindings.
//
//   gui::input_map::InputMap map(*config);
//   std::fputs(show_keys_text(map).c_str(), stdout);

#include <chrono>
#include <optional>
#include <string>

#include "errors/error.h"
#include "gui-subcommands/show-keys-command.h"
#include "gui/input-map/input-map.h"

namespace gui::listings {

std::string show_keys_text(const input_map::InputMap& map);

// Only the named key table (and no default table) when `key_table` is given.
std::string show_keys_lua(const input_map::InputMap& map,
                          const std::optional<std::string>& key_table);

// "1.5s", "500ms", "0ns": the leader line's timeout.
std::string duration_text(std::chrono::nanoseconds duration);

// Builds the input map of the current configuration and prints the listing.
errors::Result<void> show_keys(const gui_subcommands::ShowKeysCommand& command);

}  // namespace gui::listings
