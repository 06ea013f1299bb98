#pragma once

// Work for a terminal window, run on a later turn of the GUI thread once
// whoever posted it (a modal handing back a key, an overlay's thread, a Lua
// coroutine) let go; a window that has gone drops it.

#include <functional>

#include "gui/window-ports/window-ports.h"
#include "window/common/native-window.h"

namespace gui::window_ports {

using PostedWork = std::function<void(WindowPorts&)>;

void post_to_window(const window::NativeWindow& handle, PostedWork work);

}  // namespace gui::window_ports
