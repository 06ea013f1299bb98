/*
 * Asks EGL whether a swap leaves the current draw surface's content in place, and tries to switch
 * the surface to that behaviour when it does not. Each failed query along the way gives false.
 */
#include "gui/render/window-buffer.h"

#include <epoxy/egl.h>

namespace gui::render::gl {

bool window_buffer_preserved() {
  if (!epoxy_has_egl()) return false;
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
  EGLint behaviour = 0;
  if (eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED) {
    return true;
  }
  EGLint config_id = 0;
  if (!eglQuerySurface(display, surface, EGL_CONFIG_ID, &config_id)) return false;
  // The id names exactly one configuration, and its surface type has to carry the preserved bit
  // before the swap behaviour may be changed.
  const EGLint wanted[] = {EGL_CONFIG_ID, config_id, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, &config, 1, &count) || count != 1) return false;
  EGLint surface_type = 0;
  if (!eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &surface_type) ||
      (surface_type & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) == 0) {
    return false;
  }
  // Read back after the change, so that true rests on what the surface reports.
  return eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE &&
         eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}

}  // namespace gui::render::gl
