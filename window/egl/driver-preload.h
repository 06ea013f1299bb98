#pragma once

#include <functional>
#include <memory>

// The GL driver's libraries mapped ahead of the first window, on a thread of
// their own. Opening Mesa's software rasterizer brings libLLVM, whose mapping,
// relocation and constructors take tens of milliseconds; started before the
// fonts load and the shell starts, that happens beside them instead of after.
// The files are opened with the flags of the loaders that open them later,
// which then find them loaded. Once the window system's display is known,
// the same thread initialises its EGL display too (through the library and
// under the environment the first attempt of load_egl uses, so the driver
// EGL picks is not changed). With a warm-up set, it then makes the first
// window's context there as well and runs the warm-up with it current (the
// renderer compiles its programs and draws once, which a software renderer
// pays for in code generation); the window's surface is still made on the
// GUI thread, which takes the context over.
//
//   window::egl::set_context_warm_up([](const auto& waited_for) { return compile(waited_for); });
//   window::egl::start_driver_preload({.software_driver = true});
//   ...
//   window::egl::initialize_display_ahead(x_display, false);
//   ...
//   window::egl::wait_for_driver_preload();  // load_egl does this first

namespace window::egl {

struct DriverPreload {
  // Also open the software rasterizer (and with it libLLVM), which EGL loads
  // when software rendering is asked for or no GPU is there.
  bool software_driver = false;
};

// Runs on the preload thread with the context made ahead current (without a
// surface); what it returns goes with the context to the window that takes
// it (GlContext::take_prepared), or is dropped, with no context current,
// when none does: it must not touch GL in its destructor. Null is nothing.
// `waited_for` turns true once the GUI thread waits for the context (or for
// the display, to release it): from
// then on a step that is not needed anyway holds up the window instead of
// running beside its start, and is better left out.
using ContextWarmUp = std::function<std::shared_ptr<void>(const std::function<bool()>& waited_for)>;

// Before start_driver_preload; later calls are ignored once the thread
// has read it.
void set_context_warm_up(ContextWarmUp warm_up);

// Starts the thread; a second call does nothing.
void start_driver_preload(const DriverPreload& what);

// Waits for a started preload to end; at once when none was started.
void wait_for_driver_preload();

// Hands `display` (the EGLNativeDisplayType of the window system) to a
// started preload, whose thread then initialises its EGL display through
// libEGL.so.1, as load_egl's first attempt does, once the driver's libraries
// are open. Nothing
// is done without a preload, for a second display, or when `software` is
// asked for but the environment does not already say so (load_egl's first
// attempt then sets it). GUI thread.
void initialize_display_ahead(void* display, bool software);

// Waits for an initialisation of `display` ahead to end. One made under
// what `software` asks is left for load_egl, whose eglInitialize then finds
// it done; one that does not fit is terminated first.
void wait_for_display_ahead(void* display, bool software);

// Before the window system's display closes: waits for an initialisation of
// `display` ahead to end and terminates it unless load_egl took it.
void release_display_ahead(void* display);

// Whether EGL will end up in Mesa's software rasterizer: software rendering
// is asked for (by the front end or LIBGL_ALWAYS_SOFTWARE), or there is no
// GPU render node for a hardware driver to open.
bool software_driver_expected(bool software_front_end);

}  // namespace window::egl
