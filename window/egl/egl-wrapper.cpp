/*
 * Opens an EGL library at run time and resolves its entry points into a table indexed by Entry,
 * which get reads for each call. open fills the table once, by way of load_entry_point and lookup;
 * a name that stays unresolved leaves a null there that is fatal only on use. Beside the table,
 * each thread keeps a record of its last binding made through egl_make_current, and
 * make_current_is_done compares against that record without calling EGL.
 */
#include "window/egl/egl-wrapper.h"

#include <optional>

#include <dlfcn.h>

#include "errors/panic.h"
#include "logging/log.h"
#include "window/log-targets.h"

namespace window::egl {
namespace {

// Indexed by Entry, so the order must be the enum's: BindAPI is 0 and reads "eglBindAPI". A name
// left out would still compile, shift the ones after it and leave an empty name at the end.
constexpr std::array<std::string_view, EglWrapper::kEntryCount> kNames{
    "eglBindAPI",
    "eglBindTexImage",
    "eglChooseConfig",
    "eglClientWaitSync",
    "eglCopyBuffers",
    "eglCreateContext",
    "eglCreateImage",
    "eglCreatePbufferFromClientBuffer",
    "eglCreatePbufferSurface",
    "eglCreatePixmapSurface",
    "eglCreatePlatformPixmapSurface",
    "eglCreatePlatformPixmapSurfaceEXT",
    "eglCreatePlatformWindowSurface",
    "eglCreatePlatformWindowSurfaceEXT",
    "eglCreateSync",
    "eglCreateWindowSurface",
    "eglDestroyContext",
    "eglDestroyImage",
    "eglDestroySurface",
    "eglDestroySync",
    "eglGetConfigAttrib",
    "eglGetConfigs",
    "eglGetCurrentContext",
    "eglGetCurrentDisplay",
    "eglGetCurrentSurface",
    "eglGetDisplay",
    "eglGetError",
    "eglGetPlatformDisplay",
    "eglGetPlatformDisplayEXT",
    "eglGetProcAddress",
    "eglGetSyncAttrib",
    "eglInitialize",
    "eglMakeCurrent",
    "eglQueryAPI",
    "eglQueryContext",
    "eglQueryString",
    "eglQuerySurface",
    "eglReleaseTexImage",
    "eglReleaseThread",
    "eglSurfaceAttrib",
    "eglSwapBuffers",
    "eglSwapBuffersWithDamageKHR",
    "eglSwapInterval",
    "eglTerminate",
    "eglWaitClient",
    "eglWaitGL",
    "eglWaitNative",
    "eglWaitSync",
};

// The second names tried when the first is not found.
std::string_view second_name(EglWrapper::Entry entry) {
  switch (entry) {
    case EglWrapper::ClientWaitSync:
      return "eglClientWaitSyncKHR";
    // The 64-bit variant takes the same attribute type as eglCreateSync, so one function type fits
    // both names; eglCreateSyncKHR takes 32-bit attributes.
    case EglWrapper::CreateSync:
      return "eglCreateSync64KHR";
    case EglWrapper::DestroyImage:
      return "eglDestroyImageKHR";
    case EglWrapper::DestroySync:
      return "eglDestroySyncKHR";
    default:
      return {};
  }
}

using GetProcAddressFn = void* (*)(const char*);

// Tries the library's own symbols first: eglGetProcAddress need not answer for core functions
// before EGL 1.5, and may return a pointer for a name it does not know. The copy supplies the
// closing NUL that a string_view does not promise.
void* lookup(void* handle, GetProcAddressFn get_proc, std::string_view name) {
  const std::string n(name);
  if (void* p = ::dlsym(handle, n.c_str())) return p;
  return get_proc(n.c_str());
}

}  // namespace

std::string_view EglWrapper::entry_name(Entry entry) { return kNames[entry]; }

errors::Result<EglWrapper> EglWrapper::open(const std::string& library) {
  void* handle = ::dlopen(library.c_str(), RTLD_LAZY);
  if (handle == nullptr) {
    const char* error = ::dlerror();
    return errors::failf("{}: {}", library, error ? error : "unknown error");
  }
  auto get_proc = reinterpret_cast<GetProcAddressFn>(::dlsym(handle, "eglGetProcAddress"));
  if (get_proc == nullptr) {
    const char* error = ::dlerror();
    ::dlclose(handle);
    return errors::failf("load_egl {} failed: {}", library,
                         error ? error : "eglGetProcAddress not found");
  }
  // From here the wrapper owns the handle and closes it; the failure path above had to do so
  // itself.
  EglWrapper wrapper(handle);
  const auto loader = [&](std::string_view name) { return lookup(handle, get_proc, name); };
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    wrapper.entries_[i] = load_entry_point(loader, kNames[i], second_name(static_cast<Entry>(i)));
  }
  logging::trace(kEglLogTarget, "load_egl: {}", fmt::ptr(handle));
  return wrapper;
}

// Nulling the other handle leaves one owner, so passing the wrapper out of open and into a
// connection closes the library once, at the end.
EglWrapper::EglWrapper(EglWrapper&& other) noexcept
    : handle_(other.handle_), entries_(other.entries_) {
  other.handle_ = nullptr;
}

EglWrapper::~EglWrapper() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

void* EglWrapper::entry_or_fatal(Entry entry) const {
  void* p = entries_[entry];
  if (p == nullptr) errors::panic("egl function was not loaded");
  return p;
}

namespace {

struct EglBinding {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface draw = EGL_NO_SURFACE;
  EGLSurface read = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
  bool operator==(const EglBinding&) const = default;
};

// Unknown (nothing) until this thread binds through egl_make_current.
thread_local std::optional<EglBinding> thread_egl_binding;

}  // namespace

EGLBoolean egl_make_current(const EglWrapper& egl, EGLDisplay display, EGLSurface draw, EGLSurface read,
                            EGLContext context) {
  const EGLBoolean made =
      egl.get<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>(EglWrapper::MakeCurrent)(
          display, draw, read, context);
  // A failure may leave the old binding or none: ask the library next time.
  if (made) {
    thread_egl_binding = EglBinding{display, draw, read, context};
  } else {
    thread_egl_binding.reset();
  }
  return made;
}

// An empty record equals no binding, so a thread that has not bound yet gets false and goes on to
// make the real call.
bool make_current_is_done(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context) {
  return thread_egl_binding == EglBinding{display, draw, read, context};
}

void* egl_get_proc_address(const EglWrapper& egl, std::string_view name) {
  // c_str would end at the inner NUL, and a different, shorter name would be looked up.
  if (name.find('\0') != std::string_view::npos) errors::panic("symbol to be cstring compatible");
  const std::string terminated(name);
  return egl.get<GetProcAddressFn>(EglWrapper::GetProcAddress)(terminated.c_str());
}

void* load_entry_point(const std::function<void*(std::string_view)>& loader, std::string_view name,
                       std::string_view fallback) {
  if (void* p = loader(name)) return p;
  if (fallback.empty()) return nullptr;
  return loader(fallback);
}

}  // namespace window::egl
