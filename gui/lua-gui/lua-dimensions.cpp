/*
 * Builds the value that describes a window's size, dpi and full-screen state to Lua, reading the
 * last as one flag of the window state, and holds the fixed text for a closed start-up channel.
 */
#include "gui/lua-gui/lua-dimensions.h"

namespace gui::lua_gui {

dynamic_value::Value dimensions_to_dynamic(const window::Dimensions& d, window::WindowState state) {
  return dynamic_value::Value(dynamic_value::Object{
      {"pixel_width", d.pixel_width},
      {"pixel_height", d.pixel_height},
      {"dpi", d.dpi},
      {"is_full_screen", state.contains(window::WindowState::FULL_SCREEN)},
  });
}

std::string startup_channel_closed_message() {
  return "Internal channel was closed prior to sending request. This may indicate that the "
         "remote host output invalid data to stdout prior to running the requested command. "
         "Check your shell startup!";
}

}  // namespace gui::lua_gui
