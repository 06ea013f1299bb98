// The command palette's list.

#include "gui/command-palette/palette-commands.h"

#include <algorithm>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "gui/input-map/input-map.h"
#include "mux/domain/domain.h"
#include "mux/registry/mux.h"

namespace gui::command_palette {
namespace {

using commands::CommandDef;
using commands::ExpandedCommand;
using config::KeyAssignment;
using K = KeyAssignment::Kind;

ExpandedCommand entry(std::string brief, KeyAssignment action,
                      std::vector<std::string_view> menubar,
                      std::optional<std::string> icon = std::nullopt) {
  return ExpandedCommand{std::move(brief), "", std::move(action), {}, std::move(menubar),
                         std::move(icon)};
}

void add_launch_menu(std::vector<ExpandedCommand>& out, const config::Config& config) {
  for (const config::SpawnCommand& item : config.launch_menu) {
    std::string name = "(default shell)";
    if (item.label) {
      name = *item.label;
    } else if (item.args) {
      name = fmt::format("{}", fmt::join(*item.args, " "));
    }
    out.push_back(entry(fmt::format("{} (New Tab)", name), {K::SpawnCommandInNewTab, item},
                        {"Shell"}, "md_tab_plus"));
  }
}

void add_domains_and_workspaces(std::vector<ExpandedCommand>& out, const mux::Mux& mux) {
  std::vector<std::shared_ptr<mux::Domain>> domains = mux.iter_domains();
  // Attached first, each group by ascending id.
  std::stable_sort(domains.begin(), domains.end(), [](const auto& a, const auto& b) {
    const bool a_attached = a->state() == mux::AttachState::Attached;
    const bool b_attached = b->state() == mux::AttachState::Attached;
    if (a_attached != b_attached) return a_attached;
    return a->domain_id() < b->domain_id();
  });
  for (const auto& domain : domains) {
    if (!domain->spawnable()) continue;
    const std::string name = domain->domain_name();
    if (domain->state() == mux::AttachState::Attached) {
      config::SpawnCommand spawn;
      spawn.domain = config::SpawnTabDomain::domain_name(name);
      out.push_back(entry(fmt::format("New Tab (Domain {})", name),
                          {K::SpawnCommandInNewTab, std::move(spawn)}, {"Shell"}, "md_tab_plus"));
    } else {
      out.push_back(entry(fmt::format("Attach Domain {}", name), {K::AttachDomain, name},
                          {"Shell", "Attach"}, "md_pipe"));
    }
  }
  // Only a domain that detaches: the others (local, SSH, serial) refuse it
  // whether attached or not, and the entry would do nothing.
  for (const auto& domain : domains) {
    const std::string name = domain->domain_name();
    if (domain->state() != mux::AttachState::Attached || !domain->detachable()) continue;
    out.push_back(entry(fmt::format("Detach Domain {}", name),
                        {K::DetachDomain, config::SpawnTabDomain::domain_name(name)},
                        {"Shell", "Detach"}, "md_pipe_disconnected"));
  }

  // Sorted, without duplicates.
  const std::vector<std::string> workspaces = mux.iter_workspaces();
  const std::string active = mux.active_workspace();
  for (const std::string& workspace : workspaces) {
    if (workspace == active) continue;
    out.push_back(entry(fmt::format("Switch to workspace {}", workspace),
                        {K::SwitchToWorkspace, config::SwitchToWorkspace{workspace, std::nullopt}},
                        {"Window", "Workspace"}));
  }
  out.push_back(entry("Create new Workspace", {K::SwitchToWorkspace, config::SwitchToWorkspace{}},
                      {"Window", "Workspace"}));
}

bool listed(const std::vector<ExpandedCommand>& out, const KeyAssignment& action) {
  return std::any_of(out.begin(), out.end(),
                     [&](const ExpandedCommand& command) { return command.action == action; });
}

// Bound actions that the list does not hold yet; a binding of the default
// table brings its key along.
void add_bound(std::vector<ExpandedCommand>& out, const config::KeyTable& table, bool with_key) {
  for (const auto& [press, binding] : table) {
    if (listed(out, binding.action)) continue;
    std::optional<CommandDef> def = CommandDef::derive_from_key_assignment(binding.action);
    if (!def) continue;
    std::vector<config::KeyPress> keys;
    if (with_key) keys.push_back(press);
    std::optional<std::string> icon;
    if (def->icon) icon.emplace(*def->icon);
    out.push_back(ExpandedCommand{std::move(def->brief), std::move(def->doc), binding.action,
                                  std::move(keys), std::move(def->menubar), std::move(icon)});
  }
}

}  // namespace

std::vector<ExpandedCommand> palette_commands(const config::Config& config) {
  std::vector<ExpandedCommand> out = CommandDef::default_commands(config);
  add_launch_menu(out, config);
  if (std::shared_ptr<mux::Mux> mux = mux::Mux::try_get()) add_domains_and_workspaces(out, *mux);
  const input_map::InputMap map(config);
  add_bound(out, map.keys().default_table, true);
  for (const auto& [name, table] : map.keys().by_name) add_bound(out, table, false);
  return out;
}

}  // namespace gui::command_palette
