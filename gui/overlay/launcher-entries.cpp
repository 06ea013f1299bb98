// The launcher's entries, in the order of their groups, from the snapshot
// and the configuration.

#include <algorithm>

#include <fmt/format.h>

#include "gui/commands/command-def.h"
#include "gui/input-map/input-map.h"
#include "gui/listings/key-table-listing.h"
#include "gui/overlay/launcher.h"

namespace gui::overlay {

namespace {

using Kind = config::KeyAssignment::Kind;

bool is_tab_activation(const config::KeyAssignment& action) {
  return action.kind() == Kind::ActivateTabRelative || action.kind() == Kind::ActivateTab;
}

std::string launch_menu_label(const config::SpawnCommand& command) {
  if (command.label) return *command.label;
  if (command.args) return fmt::format("{}", fmt::join(*command.args, " "));
  return "(default shell)";
}

// A key's text with control characters, quotes and backslashes escaped.
std::string escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\u{{{:x}}}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void add_key_assignments(std::vector<LauncherEntry>& out, const config::Config& config) {
  const input_map::InputMap map(config);
  // The key listing's order, so that an action bound twice is named by the
  // key that show-keys prints first.
  const auto bound = listings::listing_order(map.keys().default_table);
  std::vector<LauncherEntry> group;
  std::vector<const config::KeyAssignment*> taken;
  for (const auto& [press, action] : bound) {
    if (is_tab_activation(*action)) continue;
    if (std::ranges::any_of(taken, [&](const auto* t) { return *t == *action; })) continue;
    taken.push_back(action);
    std::string label;
    if (auto def = commands::CommandDef::derive_from_key_assignment(*action)) {
      label = fmt::format("{}. {}", def->brief, def->doc);
    } else {
      label = fmt::format("{} ({} {})", action->debug_text(), press.second.to_string(),
                          escaped(press.first.to_string()));
    }
    group.push_back({std::move(label), *action});
  }
  std::stable_sort(group.begin(), group.end(),
                   [](const auto& a, const auto& b) { return a.label < b.label; });
  for (auto& entry : group) out.push_back(std::move(entry));
}

}  // namespace

std::string domain_display_label(const std::string& name, const std::string& label) {
  if (label.empty() || label == name) return fmt::format("domain `{}`", name);
  return fmt::format("domain `{}` - {}", name, label);
}

LauncherEntries build_launcher_entries(const LauncherArgs& args, const config::Config& config) {
  LauncherEntries built;
  built.active_idx = args.initial_selection;
  auto& out = built.entries;
  if (args.flags.contains(config::LauncherFlags::LAUNCH_MENU_ITEMS)) {
    for (const auto& command : config.launch_menu) {
      out.push_back({launch_menu_label(command),
                     config::KeyAssignment(Kind::SpawnCommandInNewTab, command)});
    }
  }
  for (const auto& domain : args.domains) {
    if (domain.attached) {
      config::SpawnCommand command;
      command.domain = config::SpawnTabDomain::domain_name(domain.name);
      out.push_back({fmt::format("New Tab ({})", domain.label),
                     config::KeyAssignment(Kind::SpawnCommandInNewTab, std::move(command))});
    } else {
      out.push_back({fmt::format("Attach {}", domain.label),
                     config::KeyAssignment(Kind::AttachDomain, domain.name)});
    }
    if (args.domain_id_of_current_pane == domain.domain_id) built.active_idx = out.size() - 1;
  }
  if (args.flags.contains(config::LauncherFlags::WORKSPACES)) {
    for (const auto& name : args.workspaces) {
      if (name == args.active_workspace) continue;
      out.push_back({fmt::format("Switch to workspace: `{}`", name),
                     config::KeyAssignment(Kind::SwitchToWorkspace, config::SwitchToWorkspace{name, {}})});
    }
    out.push_back({fmt::format("Create new Workspace (current is `{}`)", args.active_workspace),
                   config::KeyAssignment(Kind::SwitchToWorkspace, config::SwitchToWorkspace{})});
  }
  for (const auto& tab : args.tabs) {
    out.push_back({tab.pane_count ? fmt::format("{}. {} panes", tab.title, *tab.pane_count)
                                  : fmt::format("{}.", tab.title),
                   config::KeyAssignment(Kind::ActivateTab, static_cast<std::int64_t>(tab.tab_idx))});
  }
  if (args.flags.contains(config::LauncherFlags::COMMANDS)) {
    for (const auto& command : commands::CommandDef::default_commands(config)) {
      if (is_tab_activation(command.action)) continue;
      out.push_back({fmt::format("{}. {}", command.brief, command.doc), command.action});
    }
  }
  if (args.flags.contains(config::LauncherFlags::KEY_ASSIGNMENTS)) add_key_assignments(out, config);
  return built;
}

}  // namespace gui::overlay
