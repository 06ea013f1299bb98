#pragma once

// Small pieces other parts of the GUI take from the window: a window's
// dimensions as Lua sees them, and the text shown when the start-up
// connection to a running instance fails because its reply channel closed.

#include <string>

#include "dynamic-value/value.h"
#include "window/common/window-event.h"

namespace gui::lua_gui {

// {pixel_width, pixel_height, dpi, is_full_screen}.
dynamic_value::Value dimensions_to_dynamic(const window::Dimensions& dimensions,
                                           window::WindowState state);

std::string startup_channel_closed_message();

}  // namespace gui::lua_gui
