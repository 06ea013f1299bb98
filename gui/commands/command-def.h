#pragma once

// Actions with a human face: for a KeyAssignment, the title and description
// the palette and the launcher show, the default key combinations, the menu
// path and an icon name. The table is code: one derivation that knows every
// action variant, and a fixed list of default actions whose keys are the
// system's default key bindings.
//
//   if (auto def = CommandDef::derive_from_key_assignment(action)) show(def->brief);
//   for (const ExpandedCommand& command : CommandDef::default_commands(config)) ...

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/actions/key-assignment.h"
#include "config/keys/binding-tables.h"
#include "config/schema/config.h"
#include "input-types/modifiers.h"

namespace gui::commands {

struct ExpandedCommand;

// A key combination as the table writes it: the modifiers and a key text in
// configuration syntax ("t", "[", "PageUp", "Copy").
struct CommandKey {
  input_types::Modifiers mods;
  std::string_view key;

  friend bool operator==(const CommandKey&, const CommandKey&) = default;
};

struct CommandDef {
  std::string brief;  // the title
  std::string doc;    // may be empty
  std::vector<CommandKey> keys;
  std::vector<std::string_view> menubar;  // the menu path, outermost first
  std::optional<std::string_view> icon;   // a Nerd Font glyph name

  // None for DisableDefaultAssignment, and for AdjustPaneSize and
  // ActivatePaneDirection towards Next or Prev.
  static std::optional<CommandDef> derive_from_key_assignment(const config::KeyAssignment& action);

  // The default actions in table order, each with its keys expanded for
  // `config` (none at all under disable_default_key_bindings).
  static std::vector<ExpandedCommand> default_commands(const config::Config& config);

  friend bool operator==(const CommandDef&, const CommandDef&) = default;
};

struct ExpandedCommand {
  std::string brief;
  std::string doc;
  config::KeyAssignment action;
  std::vector<config::KeyPress> keys;  // parsed and resolved, in expansion order
  std::vector<std::string_view> menubar;
  std::optional<std::string> icon;

  friend bool operator==(const ExpandedCommand&, const ExpandedCommand&) = default;
};

}  // namespace gui::commands
