#pragma once

// The renderer a window actually uses for the configured `front_end`. No
// WebGPU implementation exists on this system, so WebGpu logs one warning
// naming what is missing and renders through OpenGL.

#include "config/frontend/front-end.h"

namespace gui::render {

config::FrontEndSelection effective_front_end(config::FrontEndSelection configured);

}  // namespace gui::render
