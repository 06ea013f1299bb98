#pragma once

// One EGL library opened at run time: nothing of EGL is linked. The entry
// points are looked up by name; one that was not found stops the program
// with "egl function was not loaded" when it is called.

#include <EGL/egl.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace window::egl {

class EglWrapper {
 public:
  enum Entry : std::size_t {
    BindAPI,
    BindTexImage,
    ChooseConfig,
    ClientWaitSync,
    CopyBuffers,
    CreateContext,
    CreateImage,
    CreatePbufferFromClientBuffer,
    CreatePbufferSurface,
    CreatePixmapSurface,
    CreatePlatformPixmapSurface,
    CreatePlatformPixmapSurfaceEXT,
    CreatePlatformWindowSurface,
    CreatePlatformWindowSurfaceEXT,
    CreateSync,
    CreateWindowSurface,
    DestroyContext,
    DestroyImage,
    DestroySurface,
    DestroySync,
    GetConfigAttrib,
    GetConfigs,
    GetCurrentContext,
    GetCurrentDisplay,
    GetCurrentSurface,
    GetDisplay,
    GetError,
    GetPlatformDisplay,
    GetPlatformDisplayEXT,
    GetProcAddress,
    GetSyncAttrib,
    Initialize,
    MakeCurrent,
    QueryAPI,
    QueryContext,
    QueryString,
    QuerySurface,
    ReleaseTexImage,
    ReleaseThread,
    SurfaceAttrib,
    SwapBuffers,
    SwapBuffersWithDamageKHR,
    SwapInterval,
    Terminate,
    WaitClient,
    WaitGL,
    WaitNative,
    WaitSync,
    kEntryCount
  };
  static_assert(kEntryCount == 48);

  // Opens `library` lazily and fills the table. The error texts are the ones
  // the caller records: "{library}: {dlerror}" or "load_egl {library} failed: ...".
  static errors::Result<EglWrapper> open(const std::string& library);

  EglWrapper(EglWrapper&& other) noexcept;
  EglWrapper& operator=(EglWrapper&&) = delete;
  ~EglWrapper();

  // The entry point as the function type F; fatal when it was not found.
  template <typename F>
  F get(Entry entry) const {
    return reinterpret_cast<F>(entry_or_fatal(entry));
  }
  bool has(Entry entry) const { return entries_[entry] != nullptr; }
  void* handle() const { return handle_; }

  static std::string_view entry_name(Entry entry);

 private:
  explicit EglWrapper(void* handle) : handle_(handle) {}
  void* entry_or_fatal(Entry entry) const;

  void* handle_;
  std::array<void*, kEntryCount> entries_{};
};

// eglGetProcAddress of the library, for EGL and GL functions alike; null
// when it does not know the name. A name with a NUL inside is a programming
// error and stops the program.
void* egl_get_proc_address(const EglWrapper& egl, std::string_view name);

// eglMakeCurrent, remembering per thread what it bound. Every binding this
// program makes goes through here, so that make_current_is_done can answer
// without asking the library (whose dispatcher checks the process for a fork
// on each call, one system call each).
EGLBoolean egl_make_current(const EglWrapper& egl, EGLDisplay display, EGLSurface draw, EGLSurface read,
                            EGLContext context);
// Whether the calling thread's last egl_make_current bound these and
// succeeded; false after a failed one.
bool make_current_is_done(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context);

// The entry point `name` from `loader`, else the one named `fallback` when
// one is given.
void* load_entry_point(const std::function<void*(std::string_view)>& loader, std::string_view name,
                       std::string_view fallback = {});

}  // namespace window::egl
