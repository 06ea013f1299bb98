#pragma once

// The first window's context made on the driver's preload thread: the same
// API and best config GlState::create would pick, current without a surface
// while the warm-up runs, then let go so that the GUI thread can take it.

#include <EGL/egl.h>

#include <functional>
#include <memory>
#include <optional>

#include "errors/error.h"
#include "window/egl/driver-preload.h"
#include "window/egl/egl-wrapper.h"

namespace window::egl {

// A context made ahead: its config and what the warm-up returned.
struct ContextAhead {
  EGLContext context = EGL_NO_CONTEXT;
  EGLConfig config = nullptr;
  std::shared_ptr<void> prepared;
};
struct MadeContextAhead {
  ContextAhead context;
  bool is_opengl = false;
};

// On an initialised `display`. Fails where the driver cannot make a context
// current without a surface (EGL_KHR_surfaceless_context), with nothing left
// made; nothing is current on the calling thread afterwards either way.
errors::Result<MadeContextAhead> make_context_ahead(const EglWrapper& egl, EGLDisplay display,
                                                    const ContextWarmUp& warm_up,
                                                    const std::function<bool()>& waited_for);

// The context made ahead on the initialised display `display` (the one
// load_egl took), once. None for another display, when none was made, or
// when it renders another API than `is_opengl` says (it is then
// destroyed). Defined with the preload, which keeps it.
std::optional<ContextAhead> take_context_ahead(EGLDisplay display, bool is_opengl);

}  // namespace window::egl
