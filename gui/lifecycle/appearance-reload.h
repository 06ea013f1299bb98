#pragma once

// Reloads the configuration when the desktop's appearance differs from the
// one the last such reload was for: once per change for the process, not
// once per window. The reload reaches every window through its
// subscription.

#include "window/common/window-event.h"

namespace gui::lifecycle {

void reload_for_appearance(window::Appearance appearance);

}  // namespace gui::lifecycle
