/*
 * Builds and rebuilds what a window paints through, growing the glyph atlas until the utility
 * sprites fit. Creation and atlas replacement share one build step, which makes a whole new cache
 * at a given side; when the atlas is full, its error carries the side for the next try. Creation
 * then adds the OpenGL programs, taken from a warm-up where there is one, and the layers.
 * Replacement swaps in the new cache and sprites only after a complete build. The remaining
 * functions settle questions about framebuffers on first use and remember the answer.
 */
#include "gui/render-state/render-state.h"

#include "gui/render-state/gl-warm-up.h"
#include "gui/render/window-buffer.h"

#include "gui/render/gl-render-context.h"
#include "gui/render/log-targets.h"
#include "logging/log.h"

namespace gui::render_state {

namespace gl = render::gl;
using render::BackendKind;
using render::GlDrawState;
using render::kRenderTarget;
using render::LayerList;
using render::RenderContext;
using render::RenderError;
using render::RenderMetrics;

namespace {

// The sprites are placed in this cache's atlas, so the two are handed on and replaced as a pair.
struct AtlasAndSprites {
  std::unique_ptr<glyph_cache::GlyphCache> cache;
  UtilSpriteSet sprites;
};

// One attempt: a glyph cache at `side` with the utility sprites in it; the
// outer error is the texture's, the inner one a full atlas.
using Attempt = std::expected<AtlasAndSprites, RenderError>;
// Callers unwrap twice: an outer error ends their loop, an inner one may name a side to try next.
// A cache whose atlas filled up is destroyed on return, so each attempt starts empty.
errors::Result<Attempt> build_atlas(
    RenderContext& context, const std::shared_ptr<font::loaded::FontConfiguration>& fonts,
    const std::shared_ptr<const config::Config>& config, const RenderMetrics& metrics, std::size_t side) {
  auto cache = glyph_cache::GlyphCache::new_with_texture(context, fonts, config, side);
  if (!cache) return std::unexpected(std::move(cache.error()));
  auto owned = std::make_unique<glyph_cache::GlyphCache>(std::move(*cache));
  auto sprites = make_util_sprites(*owned, metrics);
  if (!sprites) return Attempt(std::unexpect, std::move(sprites.error()));
  return Attempt(AtlasAndSprites{std::move(owned), std::move(*sprites)});
}

}  // namespace

errors::Result<std::unique_ptr<RenderState>> RenderState::create(
    std::shared_ptr<RenderContext> context, std::shared_ptr<font::loaded::FontConfiguration> fonts,
    std::shared_ptr<const config::Config> config, const RenderMetrics& metrics, std::size_t atlas_side) {
  std::size_t side = atlas_side;
  AtlasAndSprites made;
  // With 100-pixel cells and a side of 128, the first pass fails and asks for 256, where the
  // sprites fit. With 200-pixel cells and a GPU limit of 256, the side reaches 512 and the
  // texture's error ends the loop.
  while (true) {
    auto built = build_atlas(*context, fonts, config, metrics, side);
    if (!built) return std::unexpected(std::move(built.error()));
    if (*built) {
      made = std::move(**built);
      break;
    }
    const auto& full = built->error().out_of_texture_space();
    if (!full || !full->size) return errors::fail("requested texture size is impossible!?");
    side = *full->size;
  }

  std::optional<GlDrawState> gl;
  if (context->kind() == BackendKind::OpenGl) {
    const auto* gl_context = dynamic_cast<const render::GlRenderContext*>(context.get());
    if (gl_context != nullptr && gl_context->gl_context()) {
      gl = take_warmed_draw_state(*gl_context->gl_context());
    }
    // A warmed state can be taken only once, so a later state on the same context compiles its own
    // programs.
    if (gl) {
      logging::trace(kRenderTarget, "Using the shader compiled ahead");
    } else {
      logging::trace(kRenderTarget, "Compiling shader. context.capabilities.srgb={}", true);
      auto draw_state = GlDrawState::create();
      if (!draw_state) return std::unexpected(std::move(draw_state.error()));
      gl = std::move(*draw_state);
    }
  }

  auto layers = LayerList::create(context);
  if (!layers) return std::unexpected(std::move(layers.error()));
  // The constructor is private, out of reach of std::make_unique.
  return std::unique_ptr<RenderState>(new RenderState(std::move(context), std::move(made.cache),
                                                      std::move(made.sprites), std::move(gl),
                                                      std::move(*layers)));
}

errors::Result<void> RenderState::recreate_texture_atlas(std::shared_ptr<font::loaded::FontConfiguration> fonts,
                                                         std::shared_ptr<const config::Config> config,
                                                         const RenderMetrics& metrics,
                                                         std::optional<std::size_t> side) {
  std::size_t wanted = side.value_or(glyph_cache_->atlas().size());
  // Counting starts at 1, so the tenth full atlas returns its error instead of building an
  // eleventh.
  for (int attempt = 1;; ++attempt) {
    auto built = build_atlas(*context_, fonts, config, metrics, wanted);
    if (!built) return std::unexpected(std::move(built.error()));
    if (*built) {
      (*built)->cache->adopt_image_cache_of(*glyph_cache_);
      glyph_cache_ = std::move((*built)->cache);
      util_sprites_ = std::move((*built)->sprites);
      // Counted even when the side is unchanged, since the texture is new all the same.
      ++atlas_generation_;
      return {};
    }
    const RenderError& failure = built->error();
    const auto& full = failure.out_of_texture_space();
    if (!full || !full->size || attempt == kAtlasRebuildAttempts) {
      return std::unexpected(failure.error());
    }
    wanted = *full->size;
  }
}

// The owner's word comes first, even for the window's framebuffer; EGL is asked only for
// framebuffer 0 when nothing was set. The optional keeps a "no" apart from "not asked yet".
bool RenderState::framebuffer_keeps_frames(int bound) {
  if (framebuffer_keeps_frames_) return *framebuffer_keeps_frames_;
  if (bound != 0) return false;
  if (!window_buffer_preserved_) window_buffer_preserved_ = gl::window_buffer_preserved();
  return *window_buffer_preserved_;
}

gl::FrameTarget& RenderState::frame_target() {
  if (!frame_target_) frame_target_ = std::make_unique<gl::FrameTarget>();
  return *frame_target_;
}

}  // namespace gui::render_state
