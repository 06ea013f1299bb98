#pragma once

// The text of EGL errors, and the trace description of EGL configs.

#include <EGL/egl.h>

#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace window::egl {

class EglWrapper;

// "NOT_INITIALIZED", ..., "EGL Error code: 12293" for codes without a name.
std::string egl_error_name(EGLint code);
// An error "{context}: {name}" for the library's current eglGetError.
errors::Error egl_error(const EglWrapper& egl, std::string_view context);

// "OPENGL OPENGL_ES3 " for an API bit set.
std::string egl_api_names(EGLint bits);
// "PBUFFER WINDOW " for a surface-type bit set.
std::string surface_type_text(EGLint bits);

}  // namespace window::egl
