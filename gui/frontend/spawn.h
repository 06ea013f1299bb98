#pragma once

// Starting a program in a new pane from the GUI: in a new window, a new tab
// of a window, or by splitting a window's active pane. The work runs as a
// GUI-thread task that holds an Activity, so the GUI does not end on an
// empty Mux in the middle of it; failures are logged, never returned to the
// requester, and one asked for from a window is shown there as well.
//
//   spawn_command(command, SpawnPlacement::new_window());     // outside any window
//   spawn_command_detached(request);                         // from a window

#include <memory>
#include <functional>
#include <optional>
#include <utility>

#include "config/actions/spawn-command.h"
#include "config/schema/config.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "mux/pane/pane-types.h"
#include "mux/tab/split-types.h"
#include "term/terminal/terminal-configuration.h"

namespace gui::frontend {

struct SpawnPlacement {
  enum class Kind { NewWindow, NewTab, SplitPane };
  Kind kind = Kind::NewWindow;
  mux::SplitRequest split;  // SplitPane

  static SpawnPlacement new_window() { return {Kind::NewWindow, {}}; }
  static SpawnPlacement new_tab() { return {Kind::NewTab, {}}; }
  static SpawnPlacement split_pane(mux::SplitRequest request) { return {Kind::SplitPane, request}; }
};

struct SpawnRequest {
  config::SpawnCommand command;
  SpawnPlacement placement;
  mux::TerminalSize size;
  std::optional<mux::WindowId> src_window_id;
  term::SharedTerminalConfiguration term_config;
};

// The cell size in pixels of the configured font at `dpi`.
using CellSizeFn = std::function<errors::Result<std::pair<double, double>>(const config::Config&, double dpi)>;

// The size of a spawn made outside any window: initial_rows by
// initial_cols cells at the configured (else the window system's) dpi;
// cells of 8 by 16 pixels when `cell_size` fails.
mux::TerminalSize initial_spawn_size(const config::Config& config, double default_dpi,
                                     const CellSizeFn& cell_size);

// What spawn_command measures cells with; set once at start-up.
void set_spawn_cell_size(CellSizeFn cell_size);

void spawn_command(const config::SpawnCommand& command, SpawnPlacement placement);
void spawn_command_detached(SpawnRequest request);
executor::Task<errors::Result<void>> spawn_command_impl(SpawnRequest request);

}  // namespace gui::frontend
