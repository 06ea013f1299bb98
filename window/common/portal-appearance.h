#pragma once

// What the desktop settings portal says about the appearance, for the back
// ends' appearance question, and the watcher that tells the GUI thread's
// connection when the desktop switches between light and dark.

#include <memory>
#include <optional>

#include "errors/error.h"
#include "window/common/window-event.h"
#include "window/portal/appearance-watcher.h"

namespace window {

// None: the portal has no answer. Blocks the GUI thread while it reads.
errors::Result<std::optional<Appearance>> portal_appearance();

// Follows the portal's changes on a thread of its own; each change reaches
// the GUI thread's connection as a task. The watch ends when it finds no
// connection there ("connection is dead"), or when the result is dropped.
std::unique_ptr<portal::AppearanceWatcher> spawn_appearance_watcher();

}  // namespace window
