#pragma once

// Mesa's software renderer starts a rasterizer thread per core, and every
// draw wakes them and waits for them. A terminal's usual frame is a row or
// two (a key's echo), where the wake-ups cost more than the drawing, so it
// rasterizes on the drawing thread itself: a key's echo comes out sooner,
// and a whole frame costs less CPU in all, though more time on that thread
// (a large window flooded with output draws fewer frames a second). The
// driver reads the limit when an EGL display is initialised, so it is set
// for this process only around that and taken out again: the programs
// started later do not inherit it, and a value of the person's own stays.
//
//   {
//     const RasterizerThreadLimit threads;
//     eglInitialize(...);
//   }

#include "startup-env/environment.h"

namespace window::egl {

class RasterizerThreadLimit {
 public:
  RasterizerThreadLimit() : set_(!startup_env::env_get(kVariable)) {
    if (set_) startup_env::env_set_for_process(kVariable, kDrawingThreadOnly);
  }
  ~RasterizerThreadLimit() {
    if (set_) startup_env::env_unset(kVariable);
  }
  RasterizerThreadLimit(const RasterizerThreadLimit&) = delete;
  RasterizerThreadLimit& operator=(const RasterizerThreadLimit&) = delete;

 private:
  static constexpr const char* kVariable = "LP_NUM_THREADS";
  // No rasterizer threads of the driver's own.
  static constexpr const char* kDrawingThreadOnly = "0";
  bool set_;
};

}  // namespace window::egl
