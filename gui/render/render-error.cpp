/*
 * Turns a full atlas into an error that carries both a readable text and the original value, so
 * callers can still recognise the case after context has been added.
 */
#include "gui/render/render-error.h"

#include <fmt/format.h>

namespace gui::render {

RenderError::RenderError(window::bitmaps::OutOfTextureSpace full)
    : error_(out_of_texture_space_text(full)), full_(full) {}

std::string out_of_texture_space_text(const window::bitmaps::OutOfTextureSpace& full) {
  if (full.size) {
    return fmt::format("Texture Size exceeded, need {} (current size {})", *full.size, full.current_size);
  }
  return fmt::format("Texture Size exceeded, no size can hold the request (current size {})",
                     full.current_size);
}

}  // namespace gui::render
