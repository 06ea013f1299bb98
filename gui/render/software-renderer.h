#pragma once

// Whether an OpenGL renderer draws on the CPU (Mesa's llvmpipe, softpipe,
// swrast), from the text of GL_RENDERER or a line that holds it. Such a
// renderer pays for every pixel the window is sent, so the window takes
// only the pixels that changed (RenderState::set_presents_pixels).

#include <string_view>

namespace gui::render {

bool is_software_renderer(std::string_view renderer);

}  // namespace gui::render
