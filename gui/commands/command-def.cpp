// The derivation's entry point and the default command list.

#include "gui/commands/command-def.h"

#include "gui/commands/default-actions.h"
#include "gui/commands/derive-parts.h"
#include "gui/commands/key-expansion.h"
#include "gui/commands/log-targets.h"
#include "logging/log.h"

namespace gui::commands {

// The parts are tried in order and the first that returns true ends the search, with its result
// returned as the part left it. A part that returns false passes the action on to the next one.
std::optional<CommandDef> CommandDef::derive_from_key_assignment(
    const config::KeyAssignment& action) {
  std::optional<CommandDef> out;
  if (derive::tabs_and_windows(action, out) || derive::editing(action, out) ||
      derive::shell(action, out)) {
    return out;
  }
  return std::nullopt;
}

std::vector<ExpandedCommand> CommandDef::default_commands(const config::Config& config) {
  std::vector<ExpandedCommand> commands;
  // The temporary list lives until the loop ends, and the non-const reference lets each action be
  // moved out below, once the derivation and the warning no longer need it.
  for (config::KeyAssignment& action : default_actions()) {
    std::optional<CommandDef> def = derive_from_key_assignment(action);
    if (!def) {
      logging::warn(kCommandsTarget, "{} is a default action, but we cannot derive a CommandDef for it",
                    action.debug_text());
      // An underivable action costs one entry, not the whole list.
      continue;
    }
    std::vector<config::KeyPress> keys;
    if (!config.disable_default_key_bindings) {
      keys = expand_command_keys(def->keys, config.key_map_preference);
    }
    std::optional<std::string> icon;
    // The icon becomes an owned string, while the menu path stays a list of views.
    if (def->icon) icon.emplace(*def->icon);
    commands.push_back(ExpandedCommand{std::move(def->brief), std::move(def->doc),
                                       std::move(action), std::move(keys),
                                       std::move(def->menubar), std::move(icon)});
  }
  return commands;
}

}  // namespace gui::commands
