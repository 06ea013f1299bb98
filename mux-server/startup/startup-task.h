#pragma once

// The first work of the server's main loop: registers the configured
// domains (and registers them again after every configuration reload while
// it runs), emits the Lua event "mux-startup", and, when the default domain
// still has no pane after that, opens a window with the first program (the
// command line's, else the domain's default program). A failure ends the
// server through terminate_with_error.
//
//   executor::spawn(mux_server::startup_task(std::move(command),
//                                            std::make_unique<mux::Activity>())).detach();

#include <memory>
#include <optional>

#include "config/schema/config.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "mux/registry/activity.h"
#include "mux/pane/pane-types.h"
#include "pty/command/command-builder.h"

namespace mux_server {

executor::Task<void> startup_task(std::optional<pty::CommandBuilder> command,
                                  std::unique_ptr<mux::Activity> activity);

// The body, whose error startup_task turns into the end of the process.
executor::Task<errors::Result<void>> startup_body(std::optional<pty::CommandBuilder> command);

// initial_rows by initial_cols, 8 by 16 pixels a cell, dpi 0.
mux::TerminalSize first_program_size(const config::Config& config);

}  // namespace mux_server
