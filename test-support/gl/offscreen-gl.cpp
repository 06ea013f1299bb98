/*
 * Runs GL work on a dedicated thread and sets up a windowless context that draws into a
 * renderbuffer. GlThread takes closures from a queue one at a time, and run() blocks its caller
 * until its own closure has ended. OffscreenGl::create leaves its context current on the calling
 * thread, so creation, drawing, reading back and destruction all go through run() of one GlThread.
 */
#include "test-support/gl/offscreen-gl.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

namespace test_support {

GlThread::GlThread() {
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return done_ || !queue_.empty(); });
      // The wait ends with an empty queue only once done_ is set; while work is left the loop goes
      // on, so shutdown drains the queue first.
      if (queue_.empty()) return;
      auto work = std::move(queue_.front());
      queue_.pop_front();
      // The mutex is free while the work runs, so other threads can queue more in the meantime.
      lock.unlock();
      work();
      lock.lock();
    }
  });
}

GlThread::~GlThread() {
  {
    // Setting done_ under the mutex keeps the change from falling between the thread's check of
    // its condition and its going to sleep, where the wake-up would be lost.
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Must not be called from work already running on this thread: the inner closure would wait in the
// queue behind the one that waits for it.
void GlThread::run(const std::function<void()>& work) {
  std::mutex finished_mutex;
  std::condition_variable finished_cv;
  bool finished = false;
  {
    std::lock_guard lock(mutex_);
    // The closure refers to `work` and to locals of this call, which stay valid because run() does
    // not return before `finished` is set.
    queue_.push_back([&] {
      work();
      // Held through notify_all, so that the waiter cannot leave run() and destroy the condition
      // variable while it is still being notified.
      std::lock_guard done(finished_mutex);
      finished = true;
      finished_cv.notify_all();
    });
  }
  wake_.notify_all();
  std::unique_lock lock(finished_mutex);
  finished_cv.wait(lock, [&] { return finished; });
}

struct OffscreenGl::Egl final : window::egl::GlBackend {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  int width = 0;
  int height = 0;

  // The display stays initialized for the rest of the process: terminating
  // it unloads the driver, whose thread-local storage the leak checker then
  // trips over at exit.
  ~Egl() override {
    if (display != EGL_NO_DISPLAY) {
      // eglDestroyContext only marks a context that is still current, so it is released from the
      // thread first.
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    }
  }
  // There is no surface to swap: what is drawn stays in the framebuffer object.
  std::expected<void, window::egl::SwapBuffersError> swap_buffers() const override { return {}; }
  void* get_proc_address(std::string_view name) const override {
    // A string_view need not end in a null byte, which EGL expects, hence the copy.
    return reinterpret_cast<void*>(eglGetProcAddress(std::string(name).c_str()));
  }
  std::pair<std::uint32_t, std::uint32_t> framebuffer_dimensions() const override {
    return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  }
  bool is_current() const override { return eglGetCurrentContext() == context; }
  void make_current() const override { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }
};

errors::Result<std::unique_ptr<OffscreenGl>> OffscreenGl::create(Api api, int width, int height) {
  auto egl = std::make_shared<Egl>();
  egl->width = width;
  egl->height = height;
  // libepoxy aborts the process on a call that nothing provides, so what
  // the calls below need is asked first.
  if (!epoxy_has_egl()) return errors::fail("no EGL library");
  for (const char* extension : {"EGL_EXT_platform_base", "EGL_MESA_platform_surfaceless"}) {
    // EGL_NO_DISPLAY asks for the client extensions, which can be queried before a display exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, extension)) {
      return errors::failf("no surfaceless EGL platform: EGL lacks {}", extension);
    }
  }
  egl->display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (egl->display == EGL_NO_DISPLAY) return errors::fail("no surfaceless EGL display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(egl->display, &major, &minor)) {
    // Reset so that the destructor leaves a display alone that was never initialized.
    egl->display = EGL_NO_DISPLAY;
    return errors::failf("eglInitialize failed: 0x{:x}", eglGetError());
  }
  const bool es = api == Api::OpenGlEs;
  // The bound API is state of the calling thread and decides which kind of context
  // eglCreateContext makes.
  if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) return errors::fail("eglBindAPI failed");
  // Surfaceless displays offer pbuffer configs only; the default asks for windows.
  const EGLint config_attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                      EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // A search that matches nothing still succeeds, so the count is checked as well.
  if (!eglChooseConfig(egl->display, config_attributes, &config, 1, &count) || count == 0) {
    return errors::fail("no EGL config with 8-bit RGBA");
  }
  const EGLint desktop_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                       EGL_NONE};
  const EGLint es_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  egl->context = eglCreateContext(egl->display, config, EGL_NO_CONTEXT, es ? es_attributes : desktop_attributes);
  if (egl->context == EGL_NO_CONTEXT) return errors::failf("eglCreateContext failed: 0x{:x}", eglGetError());
  egl->make_current();
  if (!egl->is_current()) return errors::fail("the context did not become current");

  std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
  gl->width_ = width;
  gl->height_ = height;
  glGenFramebuffers(1, &gl->framebuffer_);
  glGenRenderbuffers(1, &gl->renderbuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, gl->renderbuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl->renderbuffer_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    return errors::fail("the framebuffer is not complete");
  }
  glViewport(0, 0, width, height);
  // Set only when everything has worked: after a failure above, egl_ is null, the destructor makes
  // no GL calls, and the objects go with the context.
  gl->egl_ = egl;
  gl->context_ = std::make_shared<window::egl::GlContext>(egl);
  return gl;
}

OffscreenGl::~OffscreenGl() {
  if (egl_) {
    // The names mean something only in the context that made them, and another may have become
    // current since.
    egl_->make_current();
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &renderbuffer_);
  }
}

// Reads through whatever context is current and does not switch to its own; it also leaves this
// framebuffer bound.
std::vector<std::uint32_t> OffscreenGl::read_pixels() const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width_ * height_ * 4));
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  std::vector<std::uint32_t> pixels;
  pixels.reserve(bytes.size() / 4);
  // GL's rows run from the bottom.
  for (int row = height_ - 1; row >= 0; --row) {
    for (int x = 0; x < width_; ++x) {
      const std::uint8_t* p = &bytes[static_cast<std::size_t>((row * width_ + x) * 4)];
      // Shifting makes the value independent of the machine's byte order: bytes 11 22 33 44 (hex)
      // give 0x11223344.
      pixels.push_back((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
                       p[3]);
    }
  }
  return pixels;
}

}  // namespace test_support
