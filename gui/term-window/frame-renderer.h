#pragma once

// What the passes of a frame draw into: rectangles of one colour and
// rectangles of the glyph atlas, in window pixels with (0, 0) at the top
// left, each on sub-layer 0 (behind text), 1 (text) or 2 (above text).
// A frame starts with `begin`, the passes add quads, `draw` presents them
// through the window's OpenGL context in sub-layer order.
//
// Colours are premultiplied by nothing: the alpha is applied when drawn.

#include <cstdint>
#include <memory>

#include "errors/error.h"
#include "window/bitmaps/atlas.h"
#include "window/egl/gl-context.h"

namespace gui::term_window {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct QuadRect {
  float x = 0, y = 0, width = 0, height = 0;
};

enum class QuadKind : std::uint8_t {
  Solid = 0,
  // The atlas texel's alpha is the coverage of the quad's colour.
  MonoGlyph = 1,
  // The atlas texel is the colour.
  ColorGlyph = 2,
};

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;

  // Forgets the quads of the last frame.
  virtual void begin(std::uint32_t width, std::uint32_t height) = 0;
  virtual void filled_rectangle(int sub_layer, QuadRect rect, Rgba color) = 0;
  virtual void sprite(int sub_layer, QuadRect rect, const window::bitmaps::Sprite& sprite,
                      Rgba color, QuadKind kind) = 0;
  // The atlas glyphs are placed in; empty after `reset_atlas`.
  virtual window::bitmaps::Atlas& atlas() = 0;
  // A fresh atlas of `side` pixels; the sprites of the old one are void.
  virtual errors::Result<void> reset_atlas(std::size_t side) = 0;
  // Draws the quads into `frame` (cleared to transparent black first).
  virtual errors::Result<void> draw(window::egl::GlFrame& frame) = 0;
  // Quads added since `begin`.
  virtual std::size_t quad_count() const = 0;
  // "OpenGL: <renderer> <version>".
  virtual std::string renderer_info() const = 0;
};

// Over the window's context; fails when a GL function or the shaders are
// missing.
errors::Result<std::unique_ptr<FrameRenderer>> make_gl_frame_renderer(
    std::shared_ptr<window::egl::GlContext> context, std::size_t atlas_side);

}  // namespace gui::term_window
