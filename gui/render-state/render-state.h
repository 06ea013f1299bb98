#pragma once

// The GPU state one window paints through: the glyph cache with its atlas,
// the two utility sprites, the render layers and, with OpenGL, the compiled
// glyph program and what drawing needs besides. Built when the window's GPU
// context is ready; the atlas is replaced only by recreate_texture_atlas.
// With OpenGL, the window's context must be current whenever the state is
// used or dropped (it owns GL objects).
//
//   auto state = RenderState::create(context, fonts, config, metrics, 128);
//   // after a pass that ran out of atlas space:
//   state->recreate_texture_atlas(fonts, config, metrics, full.size);

#include <cstdint>
#include <memory>
#include <optional>

#include "errors/error.h"
#include "gui/glyph-cache/glyph-cache.h"
#include "gui/render/frame-damage.h"
#include "gui/render/frame-memo.h"
#include "gui/render/gl-draw-state.h"
#include "gui/render/gl-frame-target.h"
#include "gui/render/layer-list.h"
#include "gui/render/render-context.h"
#include "gui/render/render-metrics.h"
#include "gui/render-state/util-sprites.h"
#include "window/egl/gl-context.h"

namespace gui::render_state {

inline constexpr std::size_t kInitialAtlasSide = 128;
inline constexpr int kAtlasRebuildAttempts = 10;

class RenderState {
 public:
  // Retries with the side a full atlas asks for until the utility sprites
  // fit; a side the GPU refuses ends it with the texture's error.
  static errors::Result<std::unique_ptr<RenderState>> create(
      std::shared_ptr<render::RenderContext> context, std::shared_ptr<font::loaded::FontConfiguration> fonts,
      std::shared_ptr<const config::Config> config, const render::RenderMetrics& metrics, std::size_t atlas_side);

  // A new, empty atlas of `side` (the current side when none), retried with
  // the side a full atlas asks for, 10 attempts in all. The decoded images
  // move to the new glyph cache; on failure the old cache stays in use.
  errors::Result<void> recreate_texture_atlas(std::shared_ptr<font::loaded::FontConfiguration> fonts,
                                              std::shared_ptr<const config::Config> config,
                                              const render::RenderMetrics& metrics, std::optional<std::size_t> side);

  glyph_cache::GlyphCache& glyph_cache() { return *glyph_cache_; }
  const UtilSpriteSet& util_sprites() const { return util_sprites_; }
  render::LayerList& layers() { return layers_; }
  errors::Result<std::shared_ptr<render::RenderLayer>> layer_for_zindex(std::int8_t zindex) {
    return layers_.layer_for_zindex(zindex);
  }
  errors::Result<bool> grow_sub_layers() { return layers_.grow_sub_layers(); }
  render::RenderContext& context() { return *context_; }
  // OpenGL only.
  const std::optional<render::GlDrawState>& gl_draw_state() const { return gl_; }
  // What the last frame drew, and where the frame is kept (made on first use).
  render::FrameDamage& frame_damage() { return damage_; }
  // Small boxes read back before, for a window that takes pixels.
  render::FrameMemo& frame_memo() { return memo_; }
  // The part of the window the last draw changed; none when it drew the
  // whole window (or not into the window).
  const std::optional<render::PixelBox>& last_damage() const { return last_damage_; }
  void set_last_damage(std::optional<render::PixelBox> box) { last_damage_ = box; }
  render::gl::FrameTarget& frame_target();
  // Whether the framebuffer now bound (`bound`, 0 for the window's) still
  // holds the last frame drawn: for the window's asked of EGL once, for any
  // other no unless the owner said so.
  bool framebuffer_keeps_frames(int bound);
  void set_framebuffer_keeps_frames(bool keeps) { framebuffer_keeps_frames_ = keeps; }
  // The window takes the frame's pixels (GlBackend::present_pixels): each
  // frame is drawn in the frame target and what it changed is read back
  // into `frame_pixels`, nothing is drawn in the window's framebuffer. Only
  // where the frame target is usable.
  bool presents_pixels() const { return presents_pixels_; }
  void set_presents_pixels(bool on) { presents_pixels_ = on; }
  // The pixels the last draw read back; none when it read none (nothing
  // changed, or the frame went to the window's framebuffer).
  const window::egl::FramePixels* frame_pixels() const {
    return frame_pixels_ready_ ? &frame_pixels_ : nullptr;
  }
  window::egl::FramePixels& frame_pixels_buffer() { return frame_pixels_; }
  void set_frame_pixels_ready(bool ready) { frame_pixels_ready_ = ready; }
  // Counts the atlases replaced: quads of another atlas look alike but are not.
  std::uint64_t atlas_generation() const { return atlas_generation_; }
  // Whether warm_up_partial_frames has run for this state.
  bool partial_frames_warmed() const { return partial_frames_warmed_; }
  void set_partial_frames_warmed() { partial_frames_warmed_ = true; }

 private:
  RenderState(std::shared_ptr<render::RenderContext> context, std::unique_ptr<glyph_cache::GlyphCache> cache,
              UtilSpriteSet sprites, std::optional<render::GlDrawState> gl, render::LayerList layers)
      : context_(std::move(context)),
        glyph_cache_(std::move(cache)),
        util_sprites_(std::move(sprites)),
        gl_(std::move(gl)),
        layers_(std::move(layers)) {}

  std::shared_ptr<render::RenderContext> context_;
  std::unique_ptr<glyph_cache::GlyphCache> glyph_cache_;
  UtilSpriteSet util_sprites_;
  std::optional<render::GlDrawState> gl_;
  render::LayerList layers_;
  render::FrameDamage damage_;
  render::FrameMemo memo_;
  std::unique_ptr<render::gl::FrameTarget> frame_target_;
  std::uint64_t atlas_generation_ = 0;
  std::optional<bool> window_buffer_preserved_;
  std::optional<bool> framebuffer_keeps_frames_;
  std::optional<render::PixelBox> last_damage_;
  bool presents_pixels_ = false;
  bool frame_pixels_ready_ = false;
  bool partial_frames_warmed_ = false;
  window::egl::FramePixels frame_pixels_;
};

}  // namespace gui::render_state
