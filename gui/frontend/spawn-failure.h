#pragma once

// Why a program asked for from the GUI did not start, shown where it was
// asked for: a pane that holds the error, as a program that cannot be
// started leaves one, in a new tab of the asking window (a failed split
// included) or, for a new window, in a new window.
//
//   if (!spawned) show_spawn_failure(request, spawned.error());

#include "errors/error.h"
#include "gui/frontend/spawn.h"

namespace gui::frontend {

// Logs when even that pane cannot be made.
void show_spawn_failure(const SpawnRequest& request, const errors::Error& error);

}  // namespace gui::frontend
