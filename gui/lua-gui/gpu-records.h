#pragma once

// The graphics adapters `corvane.gui.enumerate_gpus` lists: the devices the
// EGL library enumerates, each described as a GpuInfo. The renderer is
// OpenGL, so the back end is "Gl"; a software renderer is of type "Cpu",
// and a hardware device, whose kind EGL does not tell, of type "Other".
// Ids and driver texts that cannot be found stay absent.

#include <vector>

#include "config/frontend/front-end.h"
#include "window/egl/egl-devices.h"

namespace gui::lua_gui {

std::vector<config::GpuInfo> gpu_infos(const std::vector<window::egl::EglDevice>& devices);

// The adapters of this machine now; none when EGL cannot be loaded (logged).
std::vector<config::GpuInfo> enumerate_gpus();

}  // namespace gui::lua_gui
