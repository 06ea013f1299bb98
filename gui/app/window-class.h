#pragma once

// The window class of every GUI window this process makes (the default
// class unless --class named another), and the position asked for its
// next window. Process-wide; set by start-up, read when windows are made.

#include <optional>
#include <string>

#include "config/types/gui-position.h"

namespace gui::app {

void set_window_class(std::string window_class);
std::string get_window_class();

void set_window_position(config::GuiPosition position);
// The position for the next window, once: a second call gives none.
std::optional<config::GuiPosition> take_window_position();

}  // namespace gui::app
