#pragma once

// The EGL state of a window-system connection (GlConnection, shared by all
// its windows) and of one window (GlState: surface and context).
//
//   auto state = GlConnection::load_egl(x_display, x_window, {.software = false});
//   // later windows: GlState::create(state->connection(), other_window)
//
// Desktop OpenGL is preferred, OpenGL ES 3 is the fallback; software
// rendering is asked of the driver through LIBGL_ALWAYS_SOFTWARE, first when
// the options say so, else as the last resort. GUI thread only.

#include <EGL/egl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "window/egl/egl-wrapper.h"
#include "window/egl/gl-context.h"

namespace window::egl {

struct EglOptions {
  // The configuration's front end is Software: start with a software attempt.
  bool software = false;
  // The libraries tried in each attempt.
  std::vector<std::string> libraries = {"libEGL.so.1", "libEGL.so"};
};

class GlState;

class GlConnection {
 public:
  // Opens EGL and makes the first window's state; every failure of every
  // library and attempt is listed in the error.
  static errors::Result<GlState> load_egl(EGLNativeDisplayType display, EGLNativeWindowType window,
                                          const EglOptions& options = {});

  GlConnection(EglWrapper egl, EGLDisplay display, bool is_opengl, std::string extensions)
      : egl_(std::move(egl)),
        display_(display),
        is_opengl_(is_opengl),
        extensions_(std::move(extensions)) {}
  GlConnection(const GlConnection&) = delete;
  GlConnection& operator=(const GlConnection&) = delete;
  // Terminates the display, then closes the library.
  ~GlConnection();

  const EglWrapper& egl() const { return egl_; }
  EGLDisplay display() const { return display_; }
  bool is_opengl() const { return is_opengl_; }
  const std::string& extensions() const { return extensions_; }

 private:
  EglWrapper egl_;
  EGLDisplay display_;
  bool is_opengl_;
  std::string extensions_;
};

// A window's EGL surface and context: the back end of its GlContext.
class GlState final : public GlBackend {
 public:
  // The surface and context of `window` on an existing connection; no other
  // library and no software retry.
  static errors::Result<GlState> create(std::shared_ptr<GlConnection> connection,
                                        EGLNativeWindowType window);

  GlState(GlState&& other) noexcept;
  GlState& operator=(GlState&&) = delete;
  // Detaches the current context, destroys surface and context, then lets go
  // of the connection.
  ~GlState() override;

  const std::shared_ptr<GlConnection>& connection() const { return connection_; }
  EGLSurface surface() const { return surface_; }
  EGLContext context() const { return context_; }

  // GlBackend. make_current does nothing while this context and surface are
  // the calling thread's already; a failed one is logged as "make_current
  // failed " with this state and the EGL error.
  void make_current() const override;
  std::expected<void, SwapBuffersError> swap_buffers() const override;
  // With EGL_KHR_swap_buffers_with_damage; a plain swap without it.
  std::expected<void, SwapBuffersError> swap_buffers_with_damage(
      const std::array<std::int32_t, 4>& damage) const override;
  void* get_proc_address(std::string_view name) const override;
  std::pair<std::uint32_t, std::uint32_t> framebuffer_dimensions() const override;
  bool is_current() const override;
  // Destroys the window surface and makes the context current without one
  // (EGL_KHR_surfaceless_context); drawing then goes to framebuffers of the
  // context's own. False, with the surface kept, where the driver cannot.
  bool release_swap_buffers() const override;
  std::shared_ptr<void> take_prepared() const override;
  // Whether EGL took the swap interval of 0 (swaps that do not wait for the
  // display), asked the first time the surface is made current; none before.
  std::optional<bool> swap_interval_taken() const { return swap_interval_taken_; }

  // "GlState { connection: GlConnection { .. }, surface: 0x.., context: 0x.. }"
  std::string debug_text() const;

 private:
  GlState(std::shared_ptr<GlConnection> connection, EGLSurface surface, EGLContext context)
      : connection_(std::move(connection)), surface_(surface), context_(context) {}

  using SwapWithDamage = EGLBoolean (*)(EGLDisplay, EGLSurface, const EGLint*, EGLint);

  // Asks for the swap interval of 0 with the surface and context current.
  void ask_for_unthrottled_swaps() const;

  std::shared_ptr<GlConnection> connection_;
  // EGL_NO_SURFACE once released: the state is held as a const back end.
  mutable EGLSurface surface_;
  EGLContext context_;
  // The driver's eglSwapBuffersWithDamageKHR once looked up; null where it has none.
  mutable std::optional<SwapWithDamage> swap_with_damage_;
  mutable std::optional<bool> swap_interval_taken_;
  // What the warm-up made in a context made ahead, until the renderer takes it.
  mutable std::shared_ptr<void> prepared_;
};

// The kind of a failed eglSwapBuffers by the EGL error that followed it.
SwapBuffersError swap_buffers_error_for(EGLint egl_error_code);

// A config's attributes for the trace log; an attribute whose query fails is absent.
struct ConfigInfo {
  EGLConfig config = nullptr;
  std::optional<EGLint> alpha_size, red_size, green_size, blue_size, depth_size;
  std::optional<std::string> conformant, renderable_type;
  std::optional<EGLint> native_visual_id;
  std::optional<std::string> surface_type;

  static ConfigInfo query(const GlConnection& connection, EGLConfig config);
  static ConfigInfo query(const EglWrapper& egl, EGLDisplay display, EGLConfig config);
  std::string debug_text() const;
};

// The configs worth trying, best first: exactly 8 bits of red, green and
// blue (a size that could not be read drops the config), then the largest
// alpha size first, keeping the driver's order among equals; an unreadable
// alpha size sorts last.
std::vector<ConfigInfo> choose_configs(std::vector<ConfigInfo> matching);

// Binds the calling thread to OpenGL, or else to GL ES; true for OpenGL.
errors::Result<bool> bind_gl_api(const EglWrapper& egl);

// The configs a window's surface and context are tried with, best first:
// the driver's matches for 8-bit colour without depth that render `is_opengl`'s
// API into windows, then choose_configs. `log` traces every step.
errors::Result<std::vector<ConfigInfo>> window_configs(const EglWrapper& egl, EGLDisplay display,
                                                       bool is_opengl, bool log);

// The attributes every context is made with.
inline constexpr EGLint kContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};

}  // namespace window::egl
