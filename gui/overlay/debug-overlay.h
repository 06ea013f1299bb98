#pragma once

// The debug overlay: a Lua prompt over a tab with a banner, the log records
// kept in memory (each shown once per process), a line editor whose
// preview says "..." for an unfinished line, and the lines' results. Lines
// are evaluated on the GUI thread in a Lua context of the overlay's own;
// history lives in "repl-history" in the data directory, written private
// (0600, no link followed).

#include <filesystem>
#include <string>

#include "errors/error.h"
#include "mux/pane/pane-types.h"
#include "mux/term-pane/vantile-terminal.h"

namespace gui::overlay {

struct DebugOverlayArgs {
  mux::WindowId window_id = 0;
  std::string renderer = "Unknown";
  std::string window_environment;
};

errors::Result<void> run_debug_overlay(mux::VantileTerminal& terminal, DebugOverlayArgs args);

// Where the overlays of this process keep their history from now on;
// empty: "repl-history" in the data directory. Tests point it elsewhere.
void set_repl_history_file(std::filesystem::path file);

// Appends one line to the history file, creating it 0600; false on failure.
bool append_history_line(const std::filesystem::path& file, std::string_view line);

}  // namespace gui::overlay
