#pragma once

// A mapped window on an X display and EGL on it through Mesa's software
// renderer, as the EGL tests on Xvfb make them.
//
//   const Window window = mapped_window(display, 64);
//   auto state = software_egl(display, window);

#include "errors/error.h"
#include "window/egl/gl-connection.h"

// Last: Xlib defines macros (None, Bool) that clash with names in the headers above.
#include <X11/Xlib.h>

namespace window::egl::testing {

// A mapped window of `size` pixels square on the display's root.
inline Window mapped_window(Display* display, unsigned size) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, size, size, 0, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);
  return window;
}

// EGL on `window` through Mesa's software renderer.
inline errors::Result<GlState> software_egl(Display* display, Window window) {
  EglOptions options;
  options.software = true;
  return GlConnection::load_egl(reinterpret_cast<EGLNativeDisplayType>(display),
                                static_cast<EGLNativeWindowType>(window), options);
}

}  // namespace window::egl::testing
