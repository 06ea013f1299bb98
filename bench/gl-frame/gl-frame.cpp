// Whole frames of an 80x24 terminal in an 820x583 window drawn through
// OpenGL on Mesa's software renderer (llvmpipe, surfaceless EGL), each timed
// up to glFinish: most of such a frame's work is done by the renderer after
// draw_opengl has returned, on its own threads when LP_NUM_THREADS asks for
// some, else on the drawing thread. Besides the wall time per frame,
// cpu_ms_per_frame counts the process's CPU time (every thread) and
// thread_cpu_ms_per_frame the drawing thread's own.
//
//   fills            the window's and the pane's background, each the whole window
//   text_80x24       the fills and a monochrome glyph per cell
//   text_with_emoji  as text_80x24, one glyph in 40 a colour glyph
//   colour_cells     the fills, a solid background per cell and the glyphs,
//                    as a true-colour screen has
//
// Without a surfaceless OpenGL context every case reports an error and the
// program still exits 0.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "bench/gl-frame/terminal-frame.h"
#include "config/schema/config.h"
#include "gui/render-state/gl-draw.h"
#include "gui/render/gl-render-context.h"
#include "gui/render-state/render-state.h"
#include "test-support/gl/offscreen-gl.h"

namespace {

using gl_frame::FrameLook;
using gui::render_state::RenderState;

double process_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A render state drawing into an offscreen framebuffer of the window's size.
// That framebuffer is not the window's (0), the state presents no pixels and
// is told the framebuffer keeps no frames, so draw_opengl compares no
// damage: it clears the whole framebuffer and draws every quad, without a
// scissor and without the copy through a frame target. Every iteration thus
// draws every pixel, however alike the frames are.
struct OffscreenWindow {
  std::unique_ptr<test_support::OffscreenGl> gl;
  std::unique_ptr<RenderState> state;
  gl_frame::TextSprites sprites;

  static errors::Result<OffscreenWindow> open() {
    auto gl = test_support::OffscreenGl::create(test_support::OffscreenGl::Api::OpenGl,
                                                gl_frame::kWindowWidth, gl_frame::kWindowHeight);
    if (!gl)
      return std::unexpected(
          std::move(gl.error()).add_context("opening an offscreen OpenGL context"));
    gui::render::RenderMetrics metrics;
    metrics.cell_size = {gl_frame::kCellWidth, gl_frame::kCellHeight};
    auto state = RenderState::create(
        std::make_shared<gui::render::GlRenderContext>((*gl)->context()), nullptr,
        std::make_shared<config::Config>(), metrics, gui::render_state::kInitialAtlasSide);
    if (!state)
      return std::unexpected(std::move(state.error()).add_context("making the render state"));
    (*state)->set_presents_pixels(false);
    (*state)->set_framebuffer_keeps_frames(false);
    auto sprites = gl_frame::TextSprites::place(**state);
    if (!sprites)
      return std::unexpected(std::move(sprites.error()).add_context("placing the glyphs"));
    return OffscreenWindow{std::move(*gl), std::move(*state), std::move(*sprites)};
  }

  void paint(const FrameLook& look) {
    state->layers().reset_quads();
    gui::render::MappedLayer mapped = state->layers().layers()[0]->map_quads();
    gl_frame::paint_frame(mapped, look, sprites);
  }

  // One frame: its quads written into the sub-layers' next vertex buffers,
  // as every paint pass writes them (a small share of the time), then drawn
  // and finished by the renderer before this returns.
  errors::Result<void> draw(const FrameLook& look) {
    paint(look);
    gui::render_state::FrameUniforms uniforms;
    uniforms.pixel_width = gl_frame::kWindowWidth;
    uniforms.pixel_height = gl_frame::kWindowHeight;
    auto outcome = gui::render_state::draw_opengl(*state, uniforms);
    glFinish();
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    if (*outcome != gui::render_state::DrawOutcome::Drawn)
      return errors::fail("the frame overflowed its sub-layers");
    if (state->last_damage()) return errors::fail("draw_opengl drew only part of the frame");
    return {};
  }

  // Sub-layers grown to the frame's quads, as the GUI grows them after a
  // pass that overflowed, and the shaders compiled by a first frame.
  errors::Result<void> warm_up(const FrameLook& look) {
    paint(look);
    auto grown = state->grow_sub_layers();
    if (!grown)
      return std::unexpected(std::move(grown.error()).add_context("growing the sub-layers"));
    auto drawn = draw(look);
    if (!drawn) return drawn;
    if ((gl->read_pixels().front() & 0xff) != 0xff)
      return errors::fail("the frame left the window transparent");
    return {};
  }
};

void time_frames(benchmark::State& state, const FrameLook& look) {
  auto window = OffscreenWindow::open();
  if (window) {
    if (auto ready = window->warm_up(look); !ready)
      window = std::unexpected(std::move(ready.error()));
  }
  if (!window) {
    state.SkipWithError(window.error().to_string().c_str());
    return;
  }
  const double process_start = process_cpu_ms();
  const double thread_start = thread_cpu_ms();
  for (auto _ : state) {
    if (auto drawn = window->draw(look); !drawn) {
      state.SkipWithError(drawn.error().to_string().c_str());
      break;
    }
  }
  const double frames = static_cast<double>(state.iterations());
  if (frames > 0) {
    state.counters["cpu_ms_per_frame"] = (process_cpu_ms() - process_start) / frames;
    state.counters["thread_cpu_ms_per_frame"] = (thread_cpu_ms() - thread_start) / frames;
  }
}

// Every GL call on one thread, which ends with the case (see offscreen-gl.h).
void BM_GlFrame(benchmark::State& state, FrameLook look) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  // No rasterizer threads of the driver's own, as the window's own
  // connection starts it, unless the person running this chose otherwise.
  setenv("LP_NUM_THREADS", "0", 0);
  test_support::GlThread thread;
  thread.run([&] { time_frames(state, look); });
}

constexpr FrameLook kFills{.cell_backgrounds = false, .glyphs = false, .colour_glyph_every = 0};
constexpr FrameLook kText{.cell_backgrounds = false, .glyphs = true, .colour_glyph_every = 0};
constexpr FrameLook kTextWithEmoji{
    .cell_backgrounds = false, .glyphs = true, .colour_glyph_every = 40};
constexpr FrameLook kColourCells{.cell_backgrounds = true, .glyphs = true, .colour_glyph_every = 0};

BENCHMARK_CAPTURE(BM_GlFrame, fills, kFills)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_GlFrame, text_80x24, kText)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_GlFrame, text_with_emoji, kTextWithEmoji)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_GlFrame, colour_cells, kColourCells)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
