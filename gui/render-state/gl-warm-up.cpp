#include "gui/render-state/gl-warm-up.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "gui/render-state/gl-draw.h"
#include "gui/render-state/render-state.h"
#include "gui/render/frame-damage.h"
#include "gui/render/gl-frame-target.h"
#include "gui/render/gl-render-context.h"
#include "gui/render/vertex-buffer-set.h"
#include "gui/render/vertex.h"

namespace gui::render_state {
namespace {

// Handed from the preload thread to the window with the context. Dropped
// without being taken, its context is gone or current elsewhere: its
// objects are let go of, not deleted.
struct WarmedDrawState {
  std::optional<render::GlDrawState> state;
  WarmedDrawState(const WarmedDrawState&) = delete;
  WarmedDrawState& operator=(const WarmedDrawState&) = delete;
  explicit WarmedDrawState(render::GlDrawState made) : state(std::move(made)) {}
  ~WarmedDrawState() {
    if (state) state->abandon();
  }
};

// Small: the generated code does not depend on the size drawn.
constexpr int kWarmUpSide = 16;

// A frame's drawing state as draw_opengl sets it, over a target and an
// atlas of the kinds a window's frame uses, and one quad drawn with each
// program, the one most frames use first, until `waited_for`; each draw is
// finished before the next is begun.
void draw_once_with_each_program(const render::GlDrawState& gl,
                                 const std::function<bool()>& waited_for) {
  if (waited_for()) return;
  render::gl::FrameTarget target;
  bool fresh = false;
  if (!target.usable_here() || !target.bind(kWarmUpSide, kWarmUpSide, fresh)) return;
  const render::OpenGlAtlasTexture atlas(static_cast<std::uint32_t>(kInitialAtlasSide));
  render::GlVertexBuffer vertices(render::kVerticesPerQuad * sizeof(render::Vertex));
  const std::vector<std::uint32_t> quad = render::quad_indices(1);
  const render::GlIndexBuffer indices(quad);
  {
    const std::span<std::byte> mapped = vertices.map();
    constexpr float kHalf = kWarmUpSide / 2.0f;
    const std::array<std::array<float, 2>, render::kVerticesPerQuad> corners = {
        {{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}}};
    for (std::size_t i = 0; i < corners.size() && (i + 1) * sizeof(render::Vertex) <= mapped.size();
         ++i) {
      render::Vertex vertex;
      vertex.position = corners[i];
      vertex.fg_color = {1, 1, 1, 1};
      vertex.hsv = {1, 1, 1};
      std::memcpy(mapped.data() + i * sizeof(render::Vertex), &vertex, sizeof vertex);
    }
    vertices.unmap();
  }
  glViewport(0, 0, kWarmUpSide, kWarmUpSide);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  bind_frame_state(gl, atlas.id());
  glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const FrameUniforms uniforms{.pixel_width = kWarmUpSide, .pixel_height = kWarmUpSide};
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.id());
  window::egl::FramePixels pixels;
  bool first = true;
  for (const render::GlProgramLocations* program : {&gl.plain, &gl.full}) {
    if (!std::exchange(first, false) && waited_for()) break;
    set_frame_uniforms(*program, uniforms);
    glUniform1i(program->subpixel_aa, 0);
    render::bind_vertex_layout(*program, vertices.id());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quad.size()), GL_UNSIGNED_INT, nullptr);
    target.read_back(render::PixelBox{0, 0, kWarmUpSide, kWarmUpSide}, pixels);
    // read_back leaves the window's framebuffer bound.
    target.bind(kWarmUpSide, kWarmUpSide, fresh);
  }
  glBindVertexArray(0);
  glBindSampler(0, 0);
  glBindSampler(1, 0);
  glUseProgram(0);
  render::gl::take_errors();
}

}  // namespace

std::shared_ptr<void> warm_up_gl_context(const std::function<bool()>& waited_for) {
  auto made = render::GlDrawState::create();
  if (!made) return nullptr;
  draw_once_with_each_program(*made, waited_for);
  return std::make_shared<WarmedDrawState>(std::move(*made));
}

void warm_up_partial_frames(RenderState& state) {
  if (state.partial_frames_warmed() || !state.presents_pixels() || !state.gl_draw_state()) return;
  state.set_partial_frames_warmed();
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  render::gl::FrameTarget target;
  bool fresh = false;
  if (target.usable_here() && target.bind(kWarmUpSide, kWarmUpSide, fresh)) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFlush();
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound));
  render::gl::take_errors();
}

std::optional<render::GlDrawState> take_warmed_draw_state(const window::egl::GlContext& context) {
  const auto warmed = std::static_pointer_cast<WarmedDrawState>(context.take_prepared());
  if (!warmed || !warmed->state) return std::nullopt;
  std::optional<render::GlDrawState> state = std::move(warmed->state);
  warmed->state.reset();
  return state;
}

}  // namespace gui::render_state
