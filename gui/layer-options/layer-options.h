#pragma once

// The plain option records of the layers below the GUI, filled from the
// configuration: the font stack's and the window layer's.

#include "config/schema/config.h"
#include "font/loaded/font-stack-config.h"
#include "window/common/window-config.h"

namespace gui::layer_options {

font::loaded::FontConfigHandle font_stack_config_from(const config::Config& config,
                                                      std::uint64_t generation);
window::WindowConfig window_config_from(const config::Config& config);

}  // namespace gui::layer_options
