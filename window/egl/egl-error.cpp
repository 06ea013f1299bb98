#include "window/egl/egl-error.h"

#include <fmt/format.h>

#include "window/egl/egl-wrapper.h"

namespace window::egl {

std::string egl_error_name(EGLint code) {
  switch (code) {
    case 0x3000:
      return "Failed but with error code: SUCCESS";
    case 0x3001:
      return "NOT_INITIALIZED";
    case 0x3002:
      return "BAD_ACCESS";
    case 0x3003:
      return "BAD_ALLOC";
    case 0x3004:
      return "BAD_ATTRIBUTE";
    case 0x3006:
      return "BAD_CONTEXT";
    case 0x3007:
      return "BAD_CURRENT_SURFACE";
    case 0x3008:
      return "BAD_DISPLAY";
    case 0x3009:
      return "BAD_MATCH";
    case 0x300A:
      return "BAD_NATIVE_PIXMAP";
    case 0x300B:
      return "BAD_NATIVE_WINDOW";
    case 0x300C:
      return "BAD_PARAMETER";
    case 0x300D:
      return "BAD_SURFACE";
    case 0x300E:
      return "CONTEXT_LOST";
    default:
      return fmt::format("EGL Error code: {}", code);
  }
}

errors::Error egl_error(const EglWrapper& egl, std::string_view context) {
  const EGLint code = egl.get<EGLint (*)()>(EglWrapper::GetError)();
  return errors::Error(egl_error_name(code)).add_context(std::string(context));
}

std::string egl_api_names(EGLint bits) {
  std::string out;
  if (bits & EGL_OPENGL_BIT) out += "OPENGL ";
  if (bits & EGL_OPENGL_ES2_BIT) out += "OPENGL_ES2 ";
  if (bits & 0x40) out += "OPENGL_ES3 ";
  if (bits & EGL_OPENVG_BIT) out += "OPENVG_BIT ";
  return out;
}

std::string surface_type_text(EGLint bits) {
  std::string out;
  if (bits & EGL_PBUFFER_BIT) out += "PBUFFER ";
  if (bits & EGL_PIXMAP_BIT) out += "PIXMAP ";
  if (bits & EGL_WINDOW_BIT) out += "WINDOW ";
  return out;
}

}  // namespace window::egl
