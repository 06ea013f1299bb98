#pragma once

// Mesa's software renderer starts a rasterizer thread per core, and every
// draw wakes them all; a terminal's frames are small, so two do. The driver
// reads the limit when an EGL display is initialised, so it is set for this
// process only around that and taken out again: the programs started later
// do not inherit it, and a value of the person's own stays.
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
    if (set_) startup_env::env_set_for_process(kVariable, "2");
  }
  ~RasterizerThreadLimit() {
    if (set_) startup_env::env_unset(kVariable);
  }
  RasterizerThreadLimit(const RasterizerThreadLimit&) = delete;
  RasterizerThreadLimit& operator=(const RasterizerThreadLimit&) = delete;

 private:
  static constexpr const char* kVariable = "LP_NUM_THREADS";
  bool set_;
};

}  // namespace window::egl
