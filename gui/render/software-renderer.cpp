/*
 * Searches the text for any of four CPU renderer names, matching case and accepting them anywhere
 * in it.
 */
#include "gui/render/software-renderer.h"

namespace gui::render {

bool is_software_renderer(std::string_view renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (renderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace gui::render
