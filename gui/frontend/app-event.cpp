// What the front end does with application events.

#include "gui/frontend/app-event.h"

#include <fmt/format.h>

#include "executor/schedule/spawn.h"
#include "gui/frontend/gui-front-end.h"
#include "gui/frontend/log-targets.h"
#include "gui/frontend/spawn.h"
#include "logging/log.h"
#include "lua-api/corvane/text-functions.h"
#include "mux/registry/mux.h"

namespace gui::frontend {
namespace {

// The script is not spawned as a program itself: a pane is opened in the "local" domain and the
// command line is written to it as if typed. A path that cannot be quoted is logged and nothing is
// spawned.
void open_command_script(const std::string& path) {
  auto line = command_script_line(path);
  if (!line) {
    logging::error(kFrontendLogTarget,
                   "OpenCommandScript: {} has embedded NUL bytes and\n"
                   "                             cannot be launched via the shell",
                   path);
    return;
  }
  // Path and line are parameters, not captures. A coroutine keeps its parameters in its own frame,
  // while captures live in the lambda object, a temporary that is gone after this statement
  // although the detached task may still be waiting for the spawn.
  executor::spawn([](std::string path, std::string line) -> executor::Task<void> {
    auto mux = mux::Mux::get();
    auto spawned = co_await mux->spawn_tab_or_window(
        std::nullopt, config::SpawnTabDomain::domain_name("local"), std::nullopt, std::nullopt,
        mux::TerminalSize{24, 80, 0, 0, 0}, std::nullopt, mux->active_workspace(), std::nullopt);
    if (!spawned) {
      logging::error(kFrontendLogTarget, "Failed to spawn {}: {}", path, spawned.error());
      co_return;
    }
    logging::trace(kFrontendLogTarget, "Spawned {} as pane_id {}", path, spawned->pane->pane_id());
    (void)spawned->pane->write_input(line);
  }(path, std::move(*line)))
      .detach();
}

}  // namespace

std::string AppEvent::debug_text() const {
  if (const auto* script = std::get_if<OpenCommandScript>(&value)) {
    return fmt::format("OpenCommandScript({})", dynamic_value::debug_text(script->path));
  }
  return fmt::format("PerformKeyAssignment({})", std::get<PerformKeyAssignment>(value).action);
}

// With ";" the shell leaves whatever the script's exit status is, and the newline makes it run the
// line without a key press.
errors::Result<std::string> command_script_line(std::string_view path) {
  auto quoted = lua_api::shell_quote_arg(path);
  if (!quoted) return std::unexpected(quoted.error());
  return *quoted + " ; exit\n";
}

void handle_app_event(const AppEvent& event) {
  logging::trace(kFrontendLogTarget, "Got app event {}", event.debug_text());
  if (const auto* script = std::get_if<AppEvent::OpenCommandScript>(&event.value)) {
    open_command_script(script->path);
    return;
  }
  const config::KeyAssignment& action = std::get<AppEvent::PerformKeyAssignment>(event.value).action;
  using Kind = config::KeyAssignment::Kind;
  switch (action.kind()) {
    // An application event comes from no window that could take the tab, so this opens a new
    // window. Without a domain in the action, the command keeps its default one.
    case Kind::SpawnTab: {
      config::SpawnCommand command;
      if (const auto* domain = action.get<config::SpawnTabDomain>()) command.domain = *domain;
      spawn_command(command, SpawnPlacement::new_window());
      return;
    }
    case Kind::SpawnWindow: {
      config::SpawnCommand command;
      command.domain = config::SpawnTabDomain{};  // CurrentPaneDomain
      spawn_command(command, SpawnPlacement::new_window());
      return;
    }
    case Kind::SpawnCommandInNewTab:
      // An action that carries no command is ignored without a log line; the same holds for the
      // new-window case below.
      if (const auto* command = action.get<config::SpawnCommand>()) {
        spawn_command(*command, SpawnPlacement::new_tab());
      }
      return;
    case Kind::SpawnCommandInNewWindow:
      if (const auto* command = action.get<config::SpawnCommand>()) {
        spawn_command(*command, SpawnPlacement::new_window());
      }
      return;
    case Kind::QuitApplication:
      front_end()->host().terminate_message_loop();
      return;
    // Other actions are logged and dropped.
    default:
      logging::warn(kFrontendLogTarget, "unhandled perform: {}", action);
      return;
  }
}

}  // namespace gui::frontend
