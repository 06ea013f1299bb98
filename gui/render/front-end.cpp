/*
 * Turns the configured renderer choice into the one used: WebGpu becomes OpenGL, and other values
 * pass through unchanged.
 */
#include "gui/render/front-end.h"

#include <atomic>

#include "gui/render/log-targets.h"
#include "logging/log.h"

namespace gui::render {

config::FrontEndSelection effective_front_end(config::FrontEndSelection configured) {
  if (configured != config::FrontEndSelection::WebGpu) return configured;
  // Once per process, not once per window.
  static std::atomic<bool> warned{false};
  // exchange sets the flag and returns its old value in one atomic step, so two threads arriving
  // together still log once.
  if (!warned.exchange(true)) {
    logging::warn(kWebGpuTarget,
                  "front_end = \"WebGpu\" is not available: this build has no WebGPU implementation "
                  "(no WebGPU library with a WGSL shader translator exists for this system); "
                  "rendering through OpenGL instead");
  }
  return config::FrontEndSelection::OpenGL;
}

}  // namespace gui::render
