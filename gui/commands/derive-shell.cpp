// Commands that spawn, split, attach and detach, switch workspaces, open
// links and overlays, and the remaining single actions.

#include <fmt/format.h>

#include "config/actions/assignment-records.h"
#include "config/actions/split-pane.h"
#include "dynamic-value/enumeration.h"
#include "gui/commands/command-texts.h"
#include "gui/commands/default-actions.h"
#include "gui/commands/derive-parts.h"

namespace gui::commands::derive {
namespace {

using config::KeyAssignment;
using config::SpawnCommand;
using config::SpawnTabDomain;

// The command's own label replaces the title.
std::string titled(const SpawnCommand& spawn, std::string fallback) {
  if (auto label = spawn.display_label()) return std::move(*label);
  return fallback;
}

CommandDef spawn_tab(const SpawnTabDomain& domain) {
  const Menu shell = {"Shell"};
  switch (domain.kind) {
    case SpawnTabDomain::Kind::DefaultDomain:
      return command("New Tab (Default Domain)", "Create a new tab in the default domain", {},
                     shell, "md_tab_plus");
    case SpawnTabDomain::Kind::CurrentPaneDomain:
      return command("New Tab", "Create a new tab in the same domain as the current pane",
                     {{kSuper, "t"}}, shell, "md_tab_plus");
    case SpawnTabDomain::Kind::DomainName:
      return command(fmt::format("New Tab (`{}` Domain)", domain.name),
                     fmt::format("Create a new tab in the domain named {}", domain.name), {},
                     shell, "md_tab_plus");
    case SpawnTabDomain::Kind::DomainId:
      break;
  }
  return command(fmt::format("New Tab (Domain with id {})", domain.id),
                 fmt::format("Create a new tab in the domain with id {}", domain.id), {}, shell,
                 "md_tab_plus");
}

CommandDef detach_domain(const SpawnTabDomain& domain) {
  const Menu menu = {"Shell", "Detach"};
  const std::string_view icon = "md_pipe_disconnected";
  switch (domain.kind) {
    case SpawnTabDomain::Kind::DefaultDomain:
      return command("Detach the default domain", "Detaches (disconnects from) the default domain",
                     {}, menu, icon);
    case SpawnTabDomain::Kind::CurrentPaneDomain:
      return command("Detach the domain of the active pane",
                     "Detaches (disconnects from) the domain of the active pane", {}, menu, icon);
    case SpawnTabDomain::Kind::DomainName:
      return command(fmt::format("Detach the `{}` domain", domain.name),
                     fmt::format("Detaches (disconnects from) the domain named `{}`", domain.name),
                     {}, menu, icon);
    case SpawnTabDomain::Kind::DomainId:
      break;
  }
  return command(fmt::format("Detach the domain with id {}", domain.id),
                 fmt::format("Detaches (disconnects from) the domain with id {}", domain.id), {},
                 menu, icon);
}

CommandDef split(const SpawnCommand& spawn, bool horizontal) {
  const bool current = spawn.domain.kind == SpawnTabDomain::Kind::CurrentPaneDomain;
  CommandDef def;
  if (horizontal) {
    def = command(titled(spawn, "Split Horizontally (Left/Right)"),
                  "Split the current pane horizontally into two panes, by spawning the default "
                  "program into the right hand side",
                  {}, {}, "cod_split_horizontal");
    if (current) def.keys = {{kCtrlAltShift, "5"}};
  } else if (current) {
    def = command(titled(spawn, "Split Vertically (Top/Bottom)"),
                  "Split the current pane vertically into two panes, by spawning the default "
                  "program into the bottom half",
                  {{kCtrlAltShift, "'"}}, {}, "cod_split_vertical");
  } else {
    def = command(titled(spawn, "Split Vertically (Top/Bottom)"),
                  "Split the current pane veritically into two panes, by spawning the default "
                  "program into the bottom",
                  {}, {}, "cod_split_vertical");
  }
  if (current) def.menubar = {"Shell"};
  return def;
}

CommandDef split_pane(const config::SplitPane& split) {
  using config::PaneDirection;
  const std::string_view direction =
      dynamic_value::EnumNames<PaneDirection>::names[static_cast<std::size_t>(split.direction)];
  const std::string doc = fmt::format("Split the current pane {}", direction);
  std::optional<std::string_view> icon;
  if (split.direction == PaneDirection::Up || split.direction == PaneDirection::Down) {
    icon = "cod_split_vertical";
  } else if (split.direction == PaneDirection::Left || split.direction == PaneDirection::Right) {
    icon = "cod_split_horizontal";
  }
  return command(titled(split.command, doc), doc, {}, {}, icon);
}

CommandDef switch_to_workspace(const config::SwitchToWorkspace& args) {
  std::string brief;
  if (args.name && args.spawn) {
    brief = fmt::format("Switch to workspace `{}`, spawn {} if that workspace doesn't already exist",
                        *args.name, args.spawn->display_text());
  } else if (args.name) {
    brief = fmt::format(
        "Switch to workspace `{}`, spawn the default program if that workspace doesn't already "
        "exist",
        *args.name);
  } else if (args.spawn) {
    brief = fmt::format("Spawn the {} into a new workspace and switch to it",
                        args.spawn->display_text());
  } else {
    brief = "Spawn the default program into a new workspace and switch to it";
  }
  return same(std::move(brief), {}, {"Window", "Workspace"});
}

CommandDef open_uri(const std::string& uri) {
  if (uri == kDocumentationUri) {
    return command("Documentation", "Visit the tondrel-tty documentation website", {}, {"Help"},
                   "md_help");
  }
  if (uri == kIssuesUri) {
    return command("Search or report issue on GitHub", "Visit tondrel-tty's GitHub issues", {},
                   {"Help"}, "fa_ticket");
  }
  if (uri == kDiscussionsUri) {
    return command("Discuss on GitHub", "Visit tondrel-tty's GitHub discussion", {}, {"Help"},
                   "oct_comment_discussion");
  }
  return same(fmt::format("Open {} in your browser", uri), {}, {}, "oct_browser");
}

// The nested titles; a nested action without a command shows its debug text.
std::string multiple_brief(const std::vector<KeyAssignment>& actions) {
  std::string brief;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const KeyAssignment& nested = actions[i];
    if (i > 0) brief += ", ";
    if (auto def = CommandDef::derive_from_key_assignment(nested)) {
      brief += def->brief;
    } else {
      brief += nested.debug_text();
    }
  }
  return brief;
}

}  // namespace

bool shell(const KeyAssignment& action, std::optional<CommandDef>& out) {
  switch (action.kind()) {
    case K::SpawnTab:
      out = spawn_tab(*action.get<SpawnTabDomain>());
      return true;
    case K::SpawnWindow:
      out = command("New Window", "Launches the default program into a new window",
                    {{kSuper, "n"}}, {"Shell"}, "cod_empty_window");
      return true;
    case K::Nop:
      out = command("Does nothing", "Has no effect", {}, {});
      return true;
    case K::DisableDefaultAssignment:
      out.reset();
      return true;
    case K::ReloadConfiguration:
      out = command("Reload configuration", "Reloads the configuration file", {{kSuper, "r"}},
                    {"tondrel-tty"}, "md_reload");
      return true;
    case K::ShowDebugOverlay:
      out = command("Show debug overlay", "Activates the debug overlay and Lua REPL",
                    {{kCtrlShift, "l"}}, {"Help"}, "cod_debug");
      return true;
    case K::SpawnCommandInNewTab: {
      const SpawnCommand& spawn = *action.get<SpawnCommand>();
      std::string doc = fmt::format("Spawn a new Tab with {}", spawn.display_text());
      out = command(titled(spawn, doc), doc, {}, {}, "md_tab_plus");
      return true;
    }
    case K::SpawnCommandInNewWindow: {
      const SpawnCommand& spawn = *action.get<SpawnCommand>();
      std::string doc = fmt::format("Spawn a new Window with {}", spawn.display_text());
      out = command(titled(spawn, doc), doc, {}, {}, "md_open_in_new");
      return true;
    }
    case K::SplitHorizontal:
      out = split(*action.get<SpawnCommand>(), true);
      return true;
    case K::SplitVertical:
      out = split(*action.get<SpawnCommand>(), false);
      return true;
    case K::ShowLauncher:
    case K::ShowLauncherArgs:
      out = command("Show the launcher", "Shows the launcher menu", {}, {"Shell"});
      return true;
    case K::OpenLinkAtMouseCursor:
      out = command("Open link at mouse cursor",
                    "If there is no link under the mouse cursor, has no effect.", {}, {"Shell"});
      return true;
    case K::EmitEvent:
      out = command(fmt::format("Emit event `{}`", *action.get<std::string>()),
                    "Emits the named event, causing any associated event handler(s) to trigger",
                    {}, {});
      return true;
    case K::Multiple:
      out = command(multiple_brief(*action.get<std::vector<KeyAssignment>>()),
                    "Performs multiple nested actions", {}, {});
      return true;
    case K::SwitchToWorkspace:
      out = switch_to_workspace(*action.get<config::SwitchToWorkspace>());
      return true;
    case K::SwitchWorkspaceRelative: {
      const std::int64_t n = *action.get<std::int64_t>();
      const std::string nth = unsigned_ordinal(magnitude(n));
      const std::string_view way = n < 0 ? "previous" : "next";
      out = command(fmt::format("Switch to {} {} workspace", nth, way),
                    fmt::format("Switch to the {} {} workspace, ordered lexicographically by "
                                "workspace name",
                                nth, way),
                    {}, {"Window", "Workspace"});
      return true;
    }
    case K::DetachDomain:
      out = detach_domain(*action.get<SpawnTabDomain>());
      return true;
    case K::AttachDomain:
      out = same(fmt::format("Attach domain `{}`", *action.get<std::string>()), {},
                 {"Shell", "Attach"}, "md_pipe");
      return true;
    case K::SplitPane:
      out = split_pane(*action.get<config::SplitPane>());
      return true;
    case K::ResetTerminal:
      out = same("Reset the terminal emulation state in the current pane", {}, {"Shell"});
      return true;
    case K::OpenUri:
      out = open_uri(*action.get<std::string>());
      return true;
    case K::PromptInputLine:
      out = command("Prompt the user for a line of text",
                    "Activates the prompt overlay and wait for input", {}, {});
      return true;
    case K::InputSelector:
      out = command("Prompt the user to choose from a list",
                    "Activates the selector overlay and wait for input", {}, {});
      return true;
    case K::Confirmation:
      out = command("Prompt the user for confirmation",
                    "Activates the confirmation overlay and wait for input", {}, {});
      return true;
    default:
      return false;
  }
}

}  // namespace gui::commands::derive
