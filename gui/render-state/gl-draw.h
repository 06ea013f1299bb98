#pragma once

// Drawing a frame's layers through OpenGL into the current framebuffer:
// cleared to transparent, then every layer in ascending z-index, sub-layers
// 0, 1, 2, each a triangle list of its quads. Sub-layer 1 is drawn with
// dual-source (subpixel) blending when the glyphs are rendered for an LCD;
// everything else with ordinary alpha blending. Each sub-layer then moves on
// to its next vertex buffer.
//
// A pass that handed a sub-layer more quads than it holds wrote its excess
// over quad 0; such a frame is not drawn at all (the caller grows the
// buffers and paints again, or shows the previous frame when growth failed).

#include <array>

#include "errors/error.h"
#include "gui/render-state/render-state.h"
#include "gui/render/gl-draw-state.h"
#include "gui/render/vertex.h"

namespace gui::render_state {

struct FrameUniforms {
  float pixel_width = 0;
  float pixel_height = 0;
  render::HsvTransform foreground_text_hsb{1, 1, 1};
  // The glyph render target is HorizontalLcd or VerticalLcd.
  bool lcd_render_target = false;
};

enum class DrawOutcome { Drawn, SkippedOverflow };

// Orthographic, column-major: pixels from the window centre, y down.
std::array<float, 16> projection_matrix(float pixel_width, float pixel_height);

// Uses the program and sets the uniforms every draw of a frame shares.
void set_frame_uniforms(const render::GlProgramLocations& gl, const FrameUniforms& uniforms);
// Blending on, the vertex layout, and `atlas` on units 0 and 1 through the
// nearest and linear samplers.
void bind_frame_state(const render::GlDrawState& gl, GLuint atlas);

// Stops at the first OpenGL error; the sub-layers drawn so far stay drawn.
errors::Result<DrawOutcome> draw_opengl(RenderState& state, const FrameUniforms& uniforms);

}  // namespace gui::render_state
