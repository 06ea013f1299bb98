#pragma once

// The GL driver's libraries mapped ahead of the first window, on a thread of
// their own. Opening Mesa's software rasterizer brings libLLVM, whose mapping,
// relocation and constructors take tens of milliseconds; started before the
// fonts load and the shell starts, that happens beside them instead of after.
// Only the files are opened (with the flags of the loaders that open them
// later, which then find them loaded): the display, contexts and surfaces are
// still made on the GUI thread, and the driver EGL picks is not changed.
//
//   window::egl::start_driver_preload({.software_driver = true});
//   ...
//   window::egl::wait_for_driver_preload();  // load_egl does this first

namespace window::egl {

struct DriverPreload {
  // Also open the software rasterizer (and with it libLLVM), which EGL loads
  // when software rendering is asked for or no GPU is there.
  bool software_driver = false;
};

// Starts the thread; a second call does nothing.
void start_driver_preload(const DriverPreload& what);

// Waits for a started preload to end; at once when none was started.
void wait_for_driver_preload();

// Whether EGL will end up in Mesa's software rasterizer: software rendering
// is asked for (by the front end or LIBGL_ALWAYS_SOFTWARE), or there is no
// GPU render node for a hardware driver to open.
bool software_driver_expected(bool software_front_end);

}  // namespace window::egl
