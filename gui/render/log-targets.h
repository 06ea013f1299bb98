#pragma once

// The logging targets of the render area.

#include <string_view>

namespace gui::render {

inline constexpr std::string_view kRenderTarget = "tondrel_tty_gui::renderstate";
inline constexpr std::string_view kWebGpuTarget = "tondrel_tty_gui::termwindow::webgpu";

}  // namespace gui::render
