#pragma once

// The body of the start-up task that the GUI's start spawns onto the main
// thread before its event loop runs: the blob store, the client domains
// that connect by themselves, the Lua event "gui-startup", then a first
// window with a pane unless one exists, and the event "gui-attached".
//
//   executor::spawn_into_main_thread(run_terminal_gui(options, command, false));

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "config/schema/config.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "gui-subcommands/start-command.h"
#include "mux/domain/domain.h"
#include "mux/registry/mux.h"
#include "pty/command/command-builder.h"

namespace gui::app {

executor::Task<errors::Result<void>> run_terminal_gui(gui_subcommands::StartCommand options,
                                                      std::optional<pty::CommandBuilder> command,
                                                      bool should_publish);

// Whether a pane of `domain` exists and, with a workspace, whether some
// window of that workspace holds one in any of its tabs.
bool have_panes_in_domain_and_workspace(const mux::Mux& mux, const mux::Domain& domain,
                                        const std::optional<std::string>& workspace);

// The cell size in pixels of the configured font at `dpi`.
errors::Result<std::pair<double, double>> compute_cell_pixel_size(const config::Config& config, double dpi);

// `dpi` as the fonts take it.
std::uint32_t font_dpi(double dpi);

// Emits "gui-attached" with the domain; a failing handler is logged and
// shown, never returned.
executor::Task<void> emit_gui_attached(mux::DomainId domain);

}  // namespace gui::app
