#include "gui/render-state/gl-draw.h"

#include <algorithm>
#include <utility>

#include "errors/panic.h"
#include "gui/render/gl-render-context.h"
#include "gui/render/leading-fills.h"
#include "gui/render/program-runs.h"

namespace gui::render_state {

namespace gl = render::gl;
using render::FrameMemo;
using render::FrameMemoKey;
using render::FrameView;
using render::GlDrawState;
using render::GlIndexBuffer;
using render::GlProgramLocations;
using render::bind_vertex_layout;
using render::GlVertexBuffer;
using render::kIndicesPerQuad;
using render::kSubLayerCount;
using render::kVerticesPerQuad;
using render::LeadingFills;
using render::OpenGlAtlasTexture;
using render::PixelBox;
using render::ProgramRun;
using render::Vertex;
using render::VertexBufferSet;

namespace {

// The fills that the first sub-layer drawn starts with, where it blends as
// usual, and that sub-layer.
std::pair<const VertexBufferSet*, LeadingFills> first_fills(RenderState& state, int width, int height) {
  for (const auto& layer : state.layers().layers()) {
    for (std::size_t index = 0; index < kSubLayerCount; ++index) {
      const VertexBufferSet& set = layer->sub_layer(index);
      if (set.next_quad() == 0) continue;
      if (index != 0) return {nullptr, {}};
      return {&set, leading_fills(set.written(), width, height)};
    }
  }
  return {nullptr, {}};
}

// The frame as the sub-layers hold it, until the next pass writes them.
FrameView view_of(RenderState& state, const FrameUniforms& uniforms) {
  FrameView frame;
  frame.width = static_cast<int>(uniforms.pixel_width);
  frame.height = static_cast<int>(uniforms.pixel_height);
  frame.text_hsb = uniforms.foreground_text_hsb;
  frame.lcd = uniforms.lcd_render_target;
  frame.atlas_generation = state.atlas_generation();
  frame.sub_layers.reserve(state.layers().layers().size() * kSubLayerCount);
  for (const auto& layer : state.layers().layers()) {
    for (std::size_t index = 0; index < kSubLayerCount; ++index) {
      frame.sub_layers.push_back({static_cast<int>(layer->zindex()) * static_cast<int>(kSubLayerCount) +
                                      static_cast<int>(index),
                                  layer->sub_layer(index).written()});
    }
  }
  return frame;
}

}  // namespace

void set_frame_uniforms(const GlProgramLocations& gl, const FrameUniforms& uniforms) {
  glUseProgram(gl.program);
  // Unit 0 nearest, unit 1 linear: one texture seen through two samplers.
  glUniform1i(gl.atlas_nearest_sampler, 0);
  glUniform1i(gl.atlas_linear_sampler, 1);
  const auto projection = projection_matrix(uniforms.pixel_width, uniforms.pixel_height);
  glUniformMatrix4fv(gl.projection, 1, GL_FALSE, projection.data());
  glUniform3f(gl.foreground_text_hsb, uniforms.foreground_text_hsb[0], uniforms.foreground_text_hsb[1],
              uniforms.foreground_text_hsb[2]);
}

void bind_frame_state(const GlDrawState& gl, GLuint atlas) {
  glEnable(GL_BLEND);
  glBindVertexArray(gl.vertex_array.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glBindSampler(0, gl.nearest.id());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glBindSampler(1, gl.linear.id());
}

std::array<float, 16> projection_matrix(float pixel_width, float pixel_height) {
  return {2.0f / pixel_width, 0, 0, 0, 0, -2.0f / pixel_height, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
}

errors::Result<DrawOutcome> draw_opengl(RenderState& state, const FrameUniforms& uniforms) {
  state.set_frame_pixels_ready(false);
  if (state.layers().any_overflowed()) return DrawOutcome::SkippedOverflow;
  if (!state.gl_draw_state()) errors::panic("draw_opengl on a render state without an OpenGL program");
  const GlDrawState& gl = *state.gl_draw_state();
  auto* atlas = state.glyph_cache().atlas().texture()->downcast<OpenGlAtlasTexture>();
  if (atlas == nullptr) errors::panic("draw_opengl with an atlas that is not an OpenGL texture");

  gl::take_errors();
  // A window's frame is drawn only where it changed, over what the last one
  // left: in the window's buffer when it keeps it, else in a texture of our
  // own copied to the window. Another framebuffer is drawn whole unless its
  // owner said it keeps its frames.
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const int width = static_cast<int>(uniforms.pixel_width);
  const int height = static_cast<int>(uniforms.pixel_height);
  const bool pixels = state.presents_pixels();
  const bool in_place = !pixels && state.framebuffer_keeps_frames(bound);
  bool through_target = (bound == 0 || pixels) && !in_place && state.frame_target().usable_here();
  std::optional<PixelBox> damage;
  FrameView frame_view;
  if (in_place || through_target) frame_view = view_of(state, uniforms);
  if (in_place) damage = state.frame_damage().compare(frame_view);
  if (through_target) {
    bool fresh = false;
    through_target = state.frame_target().bind(width, height, fresh);
    if (through_target && !fresh) damage = state.frame_damage().compare(frame_view);
  }
  const bool unchanged = damage && damage->empty();
  // A small box drawn the same way before is sent as it was read then. Only
  // the box drawn is ever read back from the target, so what the target
  // holds there need not be brought up to date.
  std::optional<FrameMemoKey> memo_key;
  const std::vector<std::uint32_t>* remembered = nullptr;
  if (pixels && through_target && damage && !unchanged) {
    memo_key = FrameMemo::key_of(frame_view, *damage, atlas->writes());
    if (memo_key) remembered = state.frame_memo().find(*memo_key);
  }
  // A frame that draws nothing (unchanged, or sent as remembered: a blinking
  // cursor's frames mostly) sets up no drawing state either.
  const bool draws = !unchanged && remembered == nullptr;
  if (draws && damage) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(damage->left, height - damage->bottom, damage->right - damage->left, damage->bottom - damage->top);
  }
  const auto [filled, fills] = draws ? first_fills(state, width, height)
                                     : std::pair<const VertexBufferSet*, LeadingFills>{nullptr, {}};
  // A clear within the scissor box is a draw of its own on Mesa: its state
  // tracker saves the pipeline, draws a quad with shaders of its own and
  // restores it, some 85 us of a key's echo. An opaque fill over the whole
  // frame covers the box as well, so a frame drawn where it changed draws
  // its fills instead; only a whole frame is cleared for them.
  const bool clears = !(damage && fills.quads > 0);
  if (draws) {
    // The viewport is the drawable's size when the context was made current
    // first; a resized window needs it set again.
    glViewport(0, 0, static_cast<GLsizei>(uniforms.pixel_width), static_cast<GLsizei>(uniforms.pixel_height));
    if (clears) {
      glClearColor(fills.clear_color[0], fills.clear_color[1], fills.clear_color[2], fills.clear_color[3]);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    bind_frame_state(gl, atlas->id());
    set_frame_uniforms(gl.full, uniforms);
    set_frame_uniforms(gl.plain, uniforms);
  }

  std::optional<errors::Error> failure;
  // A frame drawn only where it changed draws only the quads that reach
  // there: a software renderer's cost is in every vertex too.
  const bool partial = damage && !unchanged;
  std::size_t sub_layer_index = 0;
  std::vector<std::uint32_t> within;
  for (const auto& layer : state.layers().layers()) {
    for (std::size_t index = 0; index < kSubLayerCount; ++index) {
      VertexBufferSet& set = layer->sub_layer(index);
      // The clear drew the fills this sub-layer starts with.
      const std::size_t cleared = clears && &set == filled ? fills.quads : 0;
      std::size_t quads = set.next_quad() - cleared;
      const FrameView::SubLayer* taken =
          partial && remembered == nullptr && sub_layer_index < frame_view.sub_layers.size() ? &frame_view.sub_layers[sub_layer_index] : nullptr;
      ++sub_layer_index;
      if (taken != nullptr && quads > 0) {
        quad_indices_within(taken->vertices, *damage, width, height, within);
        const auto first_drawn = std::find_if(within.begin(), within.end(), [&](std::uint32_t vertex) {
          return vertex >= cleared * kVerticesPerQuad;
        });
        within.erase(within.begin(), first_drawn);
        quads = within.size() / kIndicesPerQuad;
      }
      if (quads > 0 && !failure && draws) {
        const bool subpixel = index == 1 && uniforms.lcd_render_target;
        if (subpixel) {
          glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
          glBlendFuncSeparate(GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR, GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR);
        } else {
          glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        // Only a buffer drawn takes the pass's quads: a frame sent as
        // remembered pixels leaves them owed.
        set.upload_current();
        auto& vertices = dynamic_cast<GlVertexBuffer&>(set.current_buffer());
        auto& indices = dynamic_cast<GlIndexBuffer&>(set.indices());
        if (taken != nullptr) {
          glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.damage_indices.id());
          glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(within.size() * sizeof(std::uint32_t)),
                       within.data(), GL_STREAM_DRAW);
        } else {
          glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.id());
        }
        const std::vector<ProgramRun> runs =
            taken != nullptr ? program_runs(set.written(), within) : program_runs(set.written(), cleared, quads);
        for (const ProgramRun& run : runs) {
          const GlProgramLocations& program = run.texel_colors ? gl.full : gl.plain;
          glUseProgram(program.program);
          glUniform1i(program.subpixel_aa, subpixel ? 1 : 0);
          bind_vertex_layout(program, vertices.id());
          glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indices), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(run.first_index * sizeof(std::uint32_t)));
        }
        if (const std::string errors = gl::take_errors(); !errors.empty()) {
          failure = errors::Error(fmt::format("drawing z-index {} sub-layer {}: {}", layer->zindex(), index,
                                              errors));
        }
      }
      set.advance_index();
    }
  }
  if (draws) {
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
  }
  if (through_target && !unchanged) {
    if (!pixels) {
      state.frame_target().present(0);
    } else if (remembered != nullptr) {
      window::egl::FramePixels& out = state.frame_pixels_buffer();
      out.x = damage->left;
      out.y = damage->top;
      out.width = damage->right - damage->left;
      out.height = damage->bottom - damage->top;
      out.pixels = *remembered;
      state.set_frame_pixels_ready(true);
    } else if (!failure) {
      state.frame_target().read_back(damage.value_or(PixelBox{0, 0, width, height}),
                                     state.frame_pixels_buffer());
      if (memo_key) state.frame_memo().remember(*memo_key, state.frame_pixels_buffer().pixels);
      state.set_frame_pixels_ready(true);
    }
  }
  // The window's framebuffer is bound again however the frame ended: left on
  // the target after a frame that changed nothing, the next frames went
  // there and the window kept showing a buffer no one drew.
  if (through_target) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  state.set_last_damage(failure ? std::nullopt : damage);
  if (in_place || through_target) {
    if (failure) {
      state.frame_damage().forget();
    } else {
      state.frame_damage().drawn(frame_view);
    }
  }
  if (failure) return std::unexpected(std::move(*failure));
  return DrawOutcome::Drawn;
}

}  // namespace gui::render_state
