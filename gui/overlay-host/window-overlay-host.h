#pragma once

// The overlay host of a terminal window: each effect is work posted
// through the window's handle (post-to-window.h), which runs it on the
// GUI thread once the overlay's lock is long released; a window that has
// gone drops it. Effects on a pane's overlay first check that the overlay
// is still the one that asked.

#include <memory>

#include "gui/overlay-host/overlay-host.h"
#include "window/common/native-window.h"

namespace gui::overlay_host {

// The host for overlays of the window with this handle.
std::shared_ptr<OverlayHost> make_window_overlay_host(const window::NativeWindow& handle);

// The copy-mode activation of a key table: `name` on top of the stack, in
// place of the current top when `replace_current`.
config::ActivateKeyTable copy_mode_key_table(bool editing, bool replace_current);

}  // namespace gui::overlay_host
