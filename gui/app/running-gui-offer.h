#pragma once

// One GUI process per display and window class serves every window of the
// user: a start that may share a process hands its spawn request to the
// GUI whose per-display link it finds (same executable, same configuration
// file) and then opens nothing itself. The outcome also says whether this
// GUI, when it does start, publishes its own link.
//
//   auto outcome = offer_to_running_gui(options, command, *config);
//   if (outcome.handed_off) return {};
//   ... run_terminal_gui(options, command, outcome.should_publish) ...

#include <optional>

#include "config/state/config-handle.h"
#include "gui-subcommands/start-command.h"
#include "mux-server-sessions/gui-socket/publish-decision.h"
#include "pty/command/command-builder.h"

namespace gui::app {

// Runs on the main thread after setup_mux and before the front end exists;
// blocks it for the exchange with the running GUI.
mux_server_sessions::StartOutcome offer_to_running_gui(const gui_subcommands::StartCommand& options,
                                                       const std::optional<pty::CommandBuilder>& command,
                                                       const config::state::ConfigHandle& config);

}  // namespace gui::app
