#pragma once

// An OpenGL or OpenGL ES context without any window, on Mesa's surfaceless
// EGL platform, drawing into a framebuffer object of a given size whose
// pixels can be read back. Fails, naming what is missing, where the platform
// or the API is not there (a test skips then).
//
//   auto gl = OffscreenGl::create(OffscreenGl::Api::OpenGl, 4, 4);
//   ... draw ...
//   std::vector<std::uint32_t> pixels = gl->read_pixels();  // top row first
//
// Every GL call of a test or benchmark belongs on one GlThread, which ends
// before the program does: the leak checker misreads the thread-local
// storage that the driver's libraries give a thread which uses them, when
// that thread is still alive at exit (the main thread).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "errors/error.h"
#include "window/egl/gl-context.h"

namespace test_support {

class GlThread {
 public:
  GlThread();
  // Runs what is queued, then ends the thread.
  ~GlThread();
  GlThread(const GlThread&) = delete;
  GlThread& operator=(const GlThread&) = delete;

  // Runs `work` on the thread and waits for it.
  void run(const std::function<void()>& work);

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool done_ = false;
  std::thread thread_;
};

class OffscreenGl {
 public:
  enum class Api { OpenGl, OpenGlEs };

  static errors::Result<std::unique_ptr<OffscreenGl>> create(Api api, int width, int height);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  std::shared_ptr<const window::egl::GlContext> context() const { return context_; }
  // RGBA bytes of each pixel as 0xRRGGBBAA, rows from the top.
  std::vector<std::uint32_t> read_pixels() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  OffscreenGl() = default;
  struct Egl;
  std::shared_ptr<Egl> egl_;
  std::shared_ptr<const window::egl::GlContext> context_;
  unsigned framebuffer_ = 0;
  unsigned renderbuffer_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace test_support
