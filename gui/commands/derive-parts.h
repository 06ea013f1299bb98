#pragma once

// The derivation of CommandDef, split by the families of actions. Each
// function answers whether the action's kind is of its family and, when it
// is, sets `out` to the command (or leaves it empty for an action that has
// none).

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/actions/key-assignment.h"
#include "gui/commands/command-def.h"
#include "input-types/modifiers.h"

namespace gui::commands::derive {

using input_types::Modifiers;
using K = config::KeyAssignment::Kind;

// The modifier sets the table's keys use.
inline constexpr Modifiers kSuper = Modifiers::SUPER;
inline constexpr Modifiers kCtrl = Modifiers::CTRL;
inline constexpr Modifiers kCtrlShift = Modifiers::CTRL | Modifiers::SHIFT;
inline constexpr Modifiers kCtrlAltShift = Modifiers::CTRL | Modifiers::ALT | Modifiers::SHIFT;

using Menu = std::initializer_list<std::string_view>;
using Keys = std::initializer_list<CommandKey>;

inline CommandDef command(std::string brief, std::string doc, Keys keys, Menu menubar,
                          std::optional<std::string_view> icon = std::nullopt) {
  return CommandDef{std::move(brief), std::move(doc), std::vector<CommandKey>(keys),
                    std::vector<std::string_view>(menubar), icon};
}

// A command whose description repeats its title.
inline CommandDef same(std::string brief, Keys keys, Menu menubar,
                       std::optional<std::string_view> icon = std::nullopt) {
  std::string doc = brief;
  return command(std::move(brief), std::move(doc), keys, menubar, icon);
}

// Tabs, windows, panes, fonts and the window's level and zoom.
bool tabs_and_windows(const config::KeyAssignment& action, std::optional<CommandDef>& out);
// Clipboard, selection, scrolling, search, copy mode and key tables.
bool editing(const config::KeyAssignment& action, std::optional<CommandDef>& out);
// Spawning, splitting, domains, workspaces, links, overlays and the rest.
bool shell(const config::KeyAssignment& action, std::optional<CommandDef>& out);

}  // namespace gui::commands::derive
