#pragma once

// The window's drawing: its OpenGL context, the render state over it (glyph
// cache, atlas, layers), the glyph source and line caches of pane painting,
// the background layers, the next animation deadline and the frame timing.
// Painting reads and writes it (term-window-paint.cpp); a new size, font
// scale or configuration marks what it cached stale.
//
//   ++road.quad_generation;   // quads were placed for another window size
//   road.drop_shapes();       // text is shaped again on the next frame

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/background/background-layers.h"
#include "gui/pane-paint/line-caches.h"
#include "gui/render/image-allowance.h"
#include "gui/render/render-context.h"
#include "gui/render-state/render-state.h"
#include "gui/repaint/next-frame.h"
#include "gui/shaping/glyph-cache-source.h"
#include "gui/term-window/frame-stats.h"
#include "gui/term-window/password-input-watch.h"
#include "window/egl/gl-context.h"

namespace gui::term_window {

struct FrameRoad {
  FrameRoad() = default;
  FrameRoad(const FrameRoad&) = delete;
  FrameRoad& operator=(const FrameRoad&) = delete;
  ~FrameRoad() { release(); }

  // The window's GL objects go, with its own context current: another
  // window's may be, and deleting names there would take that window's
  // buffers, textures and framebuffers. The context goes last.
  void release() {
    if (!gl) return;
    gl->backend().make_current();
    background_layers.clear();
    caches.reset();
    glyphs.reset();
    state.reset();
    context.reset();
    gl.reset();
  }

  // Shaped text is stale: new fonts, a new palette or configuration.
  void drop_shapes() {
    if (caches) caches->shapes_stale();
  }

  std::shared_ptr<window::egl::GlContext> gl;
  std::shared_ptr<render::RenderContext> context;
  std::unique_ptr<render_state::RenderState> state;
  std::unique_ptr<shaping::GlyphCacheSource> glyphs;
  std::unique_ptr<pane_paint::LineCaches> caches;
  repaint::NextFrameDeadline next_frame;
  // When the pending animation repaint fires, while one is pending.
  std::optional<repaint::Instant> wake_at;
  FrameStats stats;
  std::string gpu_info;
  std::vector<background::LoadedBackgroundLayer> background_layers;
  // Quads are placed against the window's size and state: a change makes
  // the cached lines of another generation stale.
  std::uint64_t quad_generation = 0;
  // How the frame being painted may draw pictures.
  render::ImageAllowance image_allowance;
  // Whether each painted pane reads a password, as last asked.
  PasswordInputWatch password_input;
  // The warm-up of partial frames is set going once, after the first frame.
  bool partial_frames_warm_up_asked = false;
};

}  // namespace gui::term_window
