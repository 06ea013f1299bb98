/*
 * Creates a GL context with no surface on the calling thread, runs the warm-up while it is
 * current, then releases it for another thread to take. Each step depends on the one before, and a
 * failure returns its error at once. On success nothing here destroys the context, so the caller
 * takes it over.
 */
#include "window/egl/context-ahead.h"

#include <string_view>

#include "window/egl/egl-error.h"
#include "window/egl/gl-connection.h"

namespace window::egl {

errors::Result<MadeContextAhead> make_context_ahead(const EglWrapper& egl, EGLDisplay display,
                                                    const ContextWarmUp& warm_up,
                                                    const std::function<bool()>& waited_for) {
  using W = EglWrapper;
  const char* extensions =
      egl.get<const char* (*)(EGLDisplay, EGLint)>(W::QueryString)(display, EGL_EXTENSIONS);
  if (extensions == nullptr ||
      std::string_view(extensions).find("EGL_KHR_surfaceless_context") == std::string_view::npos) {
    return errors::fail("the driver cannot make a context current without a surface");
  }
  // As with_library binds on the GUI thread: the API is the calling thread's.
  const auto bound = bind_gl_api(egl);
  // This must come before the context is created, since EGL creates contexts for the API bound on
  // the calling thread.
  if (!bound) return std::unexpected(bound.error());
  const bool is_opengl = *bound;
  auto configs = window_configs(egl, display, is_opengl, false);
  if (!configs) return std::unexpected(std::move(configs.error()));
  // Checked before front(), which is undefined on an empty list.
  if (configs->empty()) return errors::fail("no compatible EGL configuration was found");
  const EGLConfig config = configs->front().config;
  const EGLContext context =
      egl.get<EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*)>(W::CreateContext)(
          display, config, EGL_NO_CONTEXT, kContextAttributes);
  if (context == EGL_NO_CONTEXT) return std::unexpected(egl_error(egl, "EGL CreateContext"));
  if (!egl_make_current(egl, display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    // The error is taken before the destroy call, because EGL keeps only the status of the latest
    // call on a thread.
    const errors::Error error = egl_error(egl, "MakeCurrent without a surface");
    egl.get<EGLBoolean (*)(EGLDisplay, EGLContext)>(W::DestroyContext)(display, context);
    return std::unexpected(error);
  }
  MadeContextAhead made{.context = {.context = context, .config = config, .prepared = nullptr},
                        .is_opengl = is_opengl};
  // Without a warm-up, prepared stays null and the context is still handed over.
  if (warm_up) made.context.prepared = warm_up(waited_for);
  // Current on one thread at a time: the GUI thread makes it current next.
  egl_make_current(egl, display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  // Drops EGL's per-thread state, including the API bound above; the context itself survives.
  egl.get<EGLBoolean (*)()>(W::ReleaseThread)();
  return made;
}

}  // namespace window::egl
