/*
 * Brings up EGL for the first window and looks after each window's surface and context from then
 * on. load_egl goes through attempts and libraries; with_library initialises the display, binds
 * the API and hands display and library to a GlConnection, and GlState::create picks a config and
 * makes surface and context. The states share the connection through a shared_ptr, so display and
 * library outlive the last of them. In a frame make_current comes before the swap, and skips the
 * driver's call while the thread's recorded binding still matches.
 */
#include "window/egl/gl-connection.h"

#include <EGL/eglext.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

#include "logging/log.h"
#include "startup-env/environment.h"
#include "utf8/validate.h"
#include "window/egl/context-ahead.h"
#include "window/egl/driver-preload.h"
#include "window/egl/egl-error.h"
#include "window/egl/rasterizer-threads.h"
#include "window/log-targets.h"

namespace window::egl {
namespace {

using W = EglWrapper;

constexpr EGLint kOpenGlEs3Bit = 0x40;

void log_config(const EglWrapper& egl, EGLDisplay display, EGLConfig config) {
  // Checked first so that the config's attributes are not queried and formatted for a line that is
  // not logged.
  if (!logging::enabled(logging::Level::Trace, kEglLogTarget)) return;
  logging::trace(kEglLogTarget, "{}", ConfigInfo::query(egl, display, config).debug_text());
}

void log_config(const GlConnection& connection, EGLConfig config) {
  log_config(connection.egl(), connection.display(), config);
}

// Steps 4 to 8 with one opened library.
errors::Result<GlState> with_library(EglWrapper egl, EGLNativeDisplayType native_display,
                                     EGLNativeWindowType window) {
  const EGLDisplay display =
      egl.get<EGLDisplay (*)(EGLNativeDisplayType)>(W::GetDisplay)(native_display);
  // Until the connection exists, an early return closes the library through the destructor of
  // `egl`. Here and after a failed eglInitialize there is no display to terminate yet.
  if (display == EGL_NO_DISPLAY) return std::unexpected(egl_error(egl, "egl GetDisplay"));
  EGLint major = 0, minor = 0;
  if (!egl.get<EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*)>(W::Initialize)(display, &major,
                                                                            &minor)) {
    return std::unexpected(egl_error(egl, "egl Initialize"));
  }
  logging::trace(kEglLogTarget, "initialized EGL version {}.{}", major, minor);

  const auto bound = bind_gl_api(egl);
  if (!bound) {
    // The display is initialised but no GlConnection owns it yet, so it is terminated by hand,
    // before `egl` closes the library on return.
    egl.get<EGLBoolean (*)(EGLDisplay)>(W::Terminate)(display);
    return std::unexpected(bound.error());
  }
  const bool is_opengl = *bound;
  logging::trace(kEglLogTarget, "using {}", is_opengl ? "OpenGL" : "GLES");

  const char* ext =
      egl.get<const char* (*)(EGLDisplay, EGLint)>(W::QueryString)(display, EGL_EXTENSIONS);
  std::string extensions = ext != nullptr ? utf8::replace_invalid(ext) : std::string();
  logging::trace(kEglLogTarget, "EGL extensions: {}", extensions);

  // From here the connection owns the display and the library: releasing it
  // terminates the one and closes the other.
  auto connection =
      std::make_shared<GlConnection>(std::move(egl), display, is_opengl, std::move(extensions));
  return GlState::create(std::move(connection), window);
}

}  // namespace

// The body runs before the members are destroyed, so eglTerminate is called while egl_ still holds
// the library open.
GlConnection::~GlConnection() {
  if (display_ != EGL_NO_DISPLAY) egl_.get<EGLBoolean (*)(EGLDisplay)>(W::Terminate)(display_);
}

errors::Result<GlState> GlConnection::load_egl(EGLNativeDisplayType display,
                                               EGLNativeWindowType window,
                                               const EglOptions& options) {
  // Its libraries are then mapped; waiting also keeps the variables below
  // from being written while its library constructors read the environment.
  wait_for_driver_preload();
  // A display initialised ahead is then ready: eglInitialize finds it done.
  wait_for_display_ahead(display, options.software);
  const RasterizerThreadLimit threads;
  std::vector<std::string> failures;
  // With the default options this gives {false, true}: libEGL.so.1 and libEGL.so as they are, then
  // both again in software, four tries at most. With options.software it is {true}, two tries.
  std::vector<bool> attempts = {options.software};
  if (!options.software) attempts.push_back(true);
  for (const bool software : attempts) {
    // Set before the library is opened, so that the driver finds it when it loads. Nothing here
    // unsets it, which is why the attempt without it has to come first.
    if (software) startup_env::env_set("LIBGL_ALWAYS_SOFTWARE", "true");
    for (const std::string& library : options.libraries) {
      auto egl = EglWrapper::open(library);
      if (!egl) {
        failures.push_back(egl.error().to_string());
        continue;
      }
      // The wrapper is moved in, so a failed try has terminated its display and closed its library
      // before the next one opens.
      auto state = with_library(std::move(*egl), display, window);
      if (state) return state;
      failures.push_back(
          fmt::format("with_egl_lib({}) failed: {}", library, state.error().to_string()));
    }
  }
  std::string joined;
  for (std::size_t i = 0; i < failures.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += failures[i];
  }
  return errors::failf("with_egl_lib failed: {}", joined);
}

// The bound API is state of the calling thread and decides what eglCreateContext makes, so this
// has to run on the thread that creates the contexts, and before it does.
errors::Result<bool> bind_gl_api(const EglWrapper& egl) {
  const auto bind = egl.get<EGLBoolean (*)(EGLenum)>(EglWrapper::BindAPI);
  if (bind(EGL_OPENGL_API)) return true;
  if (bind(EGL_OPENGL_ES_API)) return false;
  return errors::fail("Unable to bind to OpenGL or GL ES!?");
}

errors::Result<std::vector<ConfigInfo>> window_configs(const EglWrapper& egl, EGLDisplay display,
                                                       bool is_opengl, bool log) {
  const EGLint api_bit = is_opengl ? EGL_OPENGL_BIT : kOpenGlEs3Bit;
  // eglChooseConfig takes the colour sizes as minimums: asking for 8 also matches a 10-bit config,
  // and deeper colour sorts first. choose_configs therefore still has to pick out the exact 8-bit
  // ones. api_bit must be that of the API bound by bind_gl_api, or the contexts could not be made.
  const EGLint attributes[] = {EGL_ALPHA_SIZE,
                               0,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               // Nothing is drawn with a depth test: a depth
                               // buffer would be a window's size held for nothing.
                               EGL_DEPTH_SIZE,
                               0,
                               EGL_CONFORMANT,
                               api_bit,
                               EGL_RENDERABLE_TYPE,
                               api_bit,
                               EGL_SURFACE_TYPE,
                               EGL_WINDOW_BIT,
                               EGL_NONE};
  const auto trace_config = [&](EGLConfig config) {
    if (log) log_config(egl, display, config);
  };

  const auto get_configs =
      egl.get<EGLBoolean (*)(EGLDisplay, EGLConfig*, EGLint, EGLint*)>(EglWrapper::GetConfigs);
  // A null array asks for the count alone. The buffer sized by it serves eglChooseConfig below as
  // well, since the matches are a subset of all configs; it is then cut to the number matched.
  EGLint count = 0;
  if (!get_configs(display, nullptr, 0, &count)) {
    return std::unexpected(
        egl_error(egl, "egl GetConfigs to count possible number of configurations"));
  }
  std::vector<EGLConfig> configs(static_cast<std::size_t>(std::max(count, 0)), nullptr);
  if (!get_configs(display, configs.data(), count, &count)) {
    return std::unexpected(egl_error(egl, "egl GetConfigs to enumerate configurations"));
  }
  if (log) logging::trace(kEglLogTarget, "Available Configuration(s):");
  for (EGLConfig c : configs) trace_config(c);

  const auto choose =
      egl.get<EGLBoolean (*)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*)>(
          EglWrapper::ChooseConfig);
  EGLint matched = 0;
  if (!choose(display, attributes, configs.data(), static_cast<EGLint>(configs.size()), &matched)) {
    return std::unexpected(egl_error(egl, "egl ChooseConfig to select configurations"));
  }
  configs.resize(static_cast<std::size_t>(std::max(matched, 0)));
  if (log) logging::trace(kEglLogTarget, "Matching Configuration(s):");
  for (EGLConfig c : configs) trace_config(c);

  std::vector<ConfigInfo> matching;
  for (EGLConfig c : configs) matching.push_back(ConfigInfo::query(egl, display, c));
  std::vector<ConfigInfo> infos = choose_configs(std::move(matching));
  if (log) logging::trace(kEglLogTarget, "Filtered down to these configuration(s):");
  for (const ConfigInfo& info : infos) trace_config(info.config);
  return infos;
}

errors::Result<GlState> GlState::create(std::shared_ptr<GlConnection> connection,
                                        EGLNativeWindowType window) {
  // Stays valid when `connection` is moved into the state below: the pointer moves, the
  // GlConnection it points to does not.
  const EglWrapper& egl = connection->egl();
  const EGLDisplay display = connection->display();
  auto chosen = window_configs(egl, display, connection->is_opengl(), true);
  if (!chosen) return std::unexpected(std::move(chosen.error()));
  const std::vector<ConfigInfo>& infos = *chosen;
  if (infos.empty()) return errors::fail("no compatible EGL configuration was found");

  const EGLint surface_attributes[] = {EGL_GL_COLORSPACE_KHR, EGL_GL_COLORSPACE_SRGB_KHR, EGL_NONE};
  const auto create_surface =
      egl.get<EGLSurface (*)(EGLDisplay, EGLConfig, EGLNativeWindowType, const EGLint*)>(
          EglWrapper::CreateWindowSurface);
  const auto create_context =
      egl.get<EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*)>(
          EglWrapper::CreateContext);
  const auto destroy_surface =
      egl.get<EGLBoolean (*)(EGLDisplay, EGLSurface)>(EglWrapper::DestroySurface);

  // The context made on the preload thread, with the best config: its
  // programs are compiled and its first draw's code made already.
  if (auto ahead = take_context_ahead(display, connection->is_opengl())) {
    // Only the best config will do, since the surface is made with the context's config and the
    // two must be compatible. infos.front() relies on the empty check above.
    if (ahead->config != infos.front().config) {
      logging::debug(kEglLogTarget, "the context made ahead has another configuration");
    } else if (const EGLSurface surface =
                   create_surface(display, ahead->config, window, surface_attributes);
               surface != EGL_NO_SURFACE) {
      logging::trace(kEglLogTarget, "Using the context made ahead with this configuration");
      log_config(*connection, ahead->config);
      GlState state(std::move(connection), surface, ahead->context);
      state.prepared_ = std::move(ahead->prepared);
      return state;
    } else {
      logging::debug(kEglLogTarget, "the context made ahead is not used: {}",
                     egl_error(egl, "EGL CreateWindowSurface").to_string());
    }
    // Reached when the config differs or the surface failed. The loop below then starts afresh
    // with the best config.
    egl.get<EGLBoolean (*)(EGLDisplay, EGLContext)>(EglWrapper::DestroyContext)(display,
                                                                                ahead->context);
  }

  std::string failures;
  auto add_failure = [&](const errors::Error& error, EGLConfig config) {
    failures +=
        fmt::format("{} {:#x}\n", error.to_string(), reinterpret_cast<std::uintptr_t>(config));
  };
  // The first config that yields both surface and context wins. Each failure adds one line ending
  // in the config's handle, so a handle of 26 shows as 0x1a; the lines are returned only when no
  // config worked.
  for (const ConfigInfo& info : infos) {
    const EGLSurface surface = create_surface(display, info.config, window, surface_attributes);
    if (surface == EGL_NO_SURFACE) {
      add_failure(egl_error(egl, "EGL CreateWindowSurface"), info.config);
      continue;
    }
    const EGLContext context =
        create_context(display, info.config, EGL_NO_CONTEXT, kContextAttributes);
    if (context == EGL_NO_CONTEXT) {
      // Read before the surface is destroyed: eglGetError reports on the latest call only, and a
      // successful eglDestroySurface would replace the reason.
      const errors::Error error = egl_error(egl, "EGL CreateContext");
      // A window can have only one EGL surface at a time, so one left behind would make the next
      // config fail too.
      destroy_surface(display, surface);
      add_failure(error, info.config);
      continue;
    }
    logging::trace(kEglLogTarget, "Successfully created a surface using this configuration");
    log_config(*connection, info.config);
    return GlState(std::move(connection), surface, context);
  }
  return errors::fail(std::move(failures));
}

// The moved connection_ is left null, which tells the destructor of `other` that nothing is left
// to release. The two optionals come along so that the lookup and the swap interval request are
// not repeated.
GlState::GlState(GlState&& other) noexcept
    : connection_(std::move(other.connection_)),
      surface_(other.surface_),
      context_(other.context_),
      swap_with_damage_(other.swap_with_damage_),
      swap_interval_taken_(other.swap_interval_taken_),
      prepared_(std::move(other.prepared_)) {
  other.surface_ = EGL_NO_SURFACE;
  other.context_ = EGL_NO_CONTEXT;
}

GlState::~GlState() {
  if (!connection_) return;
  const EglWrapper& egl = connection_->egl();
  const EGLDisplay display = connection_->display();
  // EGL puts off destroying a surface or context that is still current, so the thread lets go
  // first. This also overwrites the recorded binding: a later surface given the same handle value
  // is not mistaken for one already bound. Another window's context that was current is unbound as
  // well, and its next make_current binds it again.
  egl_make_current(egl, display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_ != EGL_NO_SURFACE) {
    egl.get<EGLBoolean (*)(EGLDisplay, EGLSurface)>(W::DestroySurface)(display, surface_);
  }
  egl.get<EGLBoolean (*)(EGLDisplay, EGLContext)>(W::DestroyContext)(display, context_);
}

// The first caller gets the object; later ones get null.
std::shared_ptr<void> GlState::take_prepared() const { return std::exchange(prepared_, nullptr); }

bool GlState::release_swap_buffers() const {
  if (surface_ == EGL_NO_SURFACE) return true;
  if (connection_->extensions().find("EGL_KHR_surfaceless_context") == std::string::npos) {
    return false;
  }
  const EglWrapper& egl = connection_->egl();
  const EGLDisplay display = connection_->display();
  // The context is bound without the surface before the surface is destroyed, so the destruction
  // takes effect at once on this thread.
  if (!egl_make_current(egl, display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
    logging::debug(kEglLogTarget, "keeping the window surface: {}",
                   egl_error(egl, "MakeCurrent without a surface").to_string());
    // The failed call cleared the recorded binding, so this really goes to the driver and binds
    // the window surface again. The error is logged first because this call would replace it.
    make_current();
    return false;
  }
  egl.get<EGLBoolean (*)(EGLDisplay, EGLSurface)>(W::DestroySurface)(display, surface_);
  // From now on make_current asks for the context without a surface, which is the binding just
  // recorded, and the destructor skips the surface.
  surface_ = EGL_NO_SURFACE;
  return true;
}

// Only a lost context is told apart: EGL_BAD_SURFACE, for one, becomes AlreadySwapped.
SwapBuffersError swap_buffers_error_for(EGLint egl_error_code) {
  return egl_error_code == EGL_CONTEXT_LOST ? SwapBuffersError::ContextLost
                                            : SwapBuffersError::AlreadySwapped;
}

std::string GlState::debug_text() const {
  return fmt::format(
      "GlState {{ connection: GlConnection {{ egl: EglWrapper, display: {}, is_opengl: {}, "
      "extensions: \"{}\" }}, surface: {}, context: {} }}",
      fmt::ptr(connection_->display()), connection_->is_opengl(), connection_->extensions(),
      fmt::ptr(surface_), fmt::ptr(context_));
}

void GlState::make_current() const {
  const EglWrapper& egl = connection_->egl();
  // Each frame begins here; with the window's pair still bound the driver's
  // call would only redo the binding.
  if (make_current_is_done(connection_->display(), surface_, surface_, context_)) return;
  // A failure empties the thread's record, so the next frame tries the driver again instead of
  // returning early.
  if (!egl_make_current(egl, connection_->display(), surface_, surface_, context_)) {
    logging::error(kEglLogTarget, "make_current failed {} {}", debug_text(),
                   egl_error(egl, "MakeCurrent").to_string());
    return;
  }
  // Tests whether the optional holds an answer, not whether the answer is true: a driver that
  // refused is stored as false, and is asked and warned about once, not in every frame.
  if (surface_ != EGL_NO_SURFACE && !swap_interval_taken_) ask_for_unthrottled_swaps();
}

void GlState::ask_for_unthrottled_swaps() const {
  // EGL sets the interval of the surface the current context draws to, so
  // only now is it this window's. The windows pace their frames themselves
  // (frame callbacks, the frame pacer): a swap that waited for the display
  // as well would hold the GUI thread for a refresh in every frame.
  const EglWrapper& egl = connection_->egl();
  const bool taken = egl.get<EGLBoolean (*)(EGLDisplay, EGLint)>(W::SwapInterval)(
                         connection_->display(), 0) == EGL_TRUE;
  swap_interval_taken_ = taken;
  if (!taken) {
    logging::warn(kEglLogTarget, "swaps stay tied to the display's refresh: {}",
                  egl_error(egl, "SwapInterval 0").to_string());
  }
}

std::expected<void, SwapBuffersError> GlState::swap_buffers() const {
  const EglWrapper& egl = connection_->egl();
  if (!egl.get<EGLBoolean (*)(EGLDisplay, EGLSurface)>(W::SwapBuffers)(connection_->display(),
                                                                       surface_)) {
    return std::unexpected(swap_buffers_error_for(egl.get<EGLint (*)()>(W::GetError)()));
  }
  return {};
}

std::expected<void, SwapBuffersError> GlState::swap_buffers_with_damage(
    const std::array<std::int32_t, 4>& damage) const {
  // Looked up on the first swap, not on every one.
  if (!swap_with_damage_) {
    const bool offered =
        connection_->extensions().find("EGL_KHR_swap_buffers_with_damage") != std::string::npos;
    swap_with_damage_ = offered ? reinterpret_cast<SwapWithDamage>(
                                      get_proc_address("eglSwapBuffersWithDamageKHR"))
                                : nullptr;
  }
  const SwapWithDamage swap = *swap_with_damage_;
  if (swap == nullptr) return swap_buffers();
  const EglWrapper& egl = connection_->egl();
  // The 1 counts rectangles, not integers: the four values are one x, y, width and height, with y
  // measured from the bottom of the surface.
  if (!swap(connection_->display(), surface_, damage.data(), 1)) {
    return std::unexpected(swap_buffers_error_for(egl.get<EGLint (*)()>(W::GetError)()));
  }
  return {};
}

void* GlState::get_proc_address(std::string_view name) const {
  return egl_get_proc_address(connection_->egl(), name);
}

std::pair<std::uint32_t, std::uint32_t> GlState::framebuffer_dimensions() const {
  const EglWrapper& egl = connection_->egl();
  const auto query =
      egl.get<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint, EGLint*)>(W::QuerySurface);
  EGLint width = 0, height = 0;
  // A failed query counts as 0, and a negative size is raised to 0 below, since -1 cast to
  // unsigned would read as 4294967295.
  if (!query(connection_->display(), surface_, EGL_WIDTH, &width)) width = 0;
  if (!query(connection_->display(), surface_, EGL_HEIGHT, &height)) height = 0;
  return {static_cast<std::uint32_t>(std::max(width, 0)),
          static_cast<std::uint32_t>(std::max(height, 0))};
}

// Asks EGL itself rather than the thread's record, and compares the context alone, so it holds
// with or without a window surface.
bool GlState::is_current() const {
  return connection_->egl().get<EGLContext (*)()>(W::GetCurrentContext)() == context_;
}

}  // namespace window::egl
