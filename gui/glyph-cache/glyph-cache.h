#pragma once

// The glyph cache of one window: every sprite of the window's texture atlas
// is made through it. Text glyphs are rasterized by the font stack once per
// key, scaled to fit the cells they cover and placed in the atlas; the maps
// of the other atlas users (cursor and decoration sprites, built-in glyphs,
// image frames) live here as well, so that they all go when the atlas is
// replaced by a larger one. GUI thread only.
//
//   auto cache = GlyphCache::new_with_texture(context, fonts, config, 128);
//   auto glyph = cache->load_glyph(info, style, false, *font, metrics, 1);
//   if (!glyph && glyph.error().out_of_texture_space()) ...  // rebuild larger

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "cell/attribute-enums.h"
#include "cell/image-data.h"
#include "config/schema/config.h"
#include "errors/error.h"
#include "font/loaded/font-configuration.h"
#include "font/loaded/loaded-font.h"
#include "gui/custom-glyph/block-key.h"
#include "gui/frame-decoder/start-decoding.h"
#include "gui/glyph-cache/cached-glyph.h"
#include "gui/glyph-cache/cached-image.h"
#include "gui/glyph-cache/custom-sprites.h"
#include "gui/glyph-cache/glyph-key.h"
#include "gui/render/render-context.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "lfucache/lfu-cache.h"
#include "lfucache/rate-metric.h"
#include "surface/change/change.h"
#include "window/bitmaps/atlas.h"

namespace gui::image_cache {
struct DecodedImage;
}

namespace gui::glyph_cache {

// Decoded images with their animation state (gui/image-cache/).
using image_cache::DecodedImage;
using ImageHash = std::array<std::uint8_t, 32>;
struct ImageHashHash {
  std::size_t operator()(const ImageHash& hash) const;
};
using ImageCache = lfucache::LfuCache<ImageHash, std::shared_ptr<DecodedImage>, ImageHashHash>;

class GlyphCache {
 public:
  // The atlas texture comes from the render context; its error is returned
  // unchanged.
  static errors::Result<GlyphCache> new_with_texture(render::RenderContext& context,
                                                     std::shared_ptr<font::loaded::FontConfiguration> fonts,
                                                     std::shared_ptr<const config::Config> config,
                                                     std::size_t side);
  // Over a texture in main memory, for glyphs rendered without a window.
  static GlyphCache new_offscreen(std::shared_ptr<font::loaded::FontConfiguration> fonts,
                                  std::shared_ptr<const config::Config> config, std::size_t side);

  // The glyph for the shaper's `info` in `style`, covering `num_cells`
  // cells. A full atlas is returned as the error and nothing is cached; any
  // other failure is logged and cached as the blank glyph.
  render::RenderResult<std::shared_ptr<const CachedGlyph>> load_glyph(
      const font::shape::GlyphInfo& info, const config::TextStyle& style, bool followed_by_space,
      font::loaded::LoadedFont& font, const render::RenderMetrics& metrics, std::uint8_t num_cells);

  // The sprite of a built-in drawing at the metrics' cell size (or its own,
  // for PolyWithCustomMetrics), drawn on first use. Only a full atlas fails.
  render::RenderResult<window::bitmaps::Sprite> cached_block(const custom_glyph::BlockKey& key,
                                                             const render::RenderMetrics& metrics);
  // The cursor of `shape`, `cells` cells wide, at the configured
  // cursor_thickness. Only a full atlas fails.
  render::RenderResult<window::bitmaps::Sprite> cursor_shape_sprite(
      surface::CursorShape shape, const render::RenderMetrics& metrics, std::uint8_t cells);
  // The cell-sized lines of a cell; a hovered link's underline stands out.
  // Only a full atlas fails.
  render::RenderResult<window::bitmaps::Sprite> decoration_sprite(
      bool highlighted_hyperlink, bool strikethrough, cell::Underline underline, bool overline,
      const render::RenderMetrics& metrics);

  // The sprite of `image`'s frame due now; padding and scale go to the
  // atlas whenever a frame is placed. Only a full atlas and a failed image
  // read fail; the image is then not cached. (gui/image-cache/)
  render::RenderResult<CachedImage> cached_image(const cell::SharedImageData& image,
                                                 std::optional<std::size_t> padding,
                                                 std::optional<std::size_t> scale);
  // Where encoded images decode: the process's pool and caps unless set.
  void set_decoder_setup(const frame_decoder::DecoderSetup& setup) { decoder_setup_ = setup; }
  // Starts a paint: the images that wait for their first frame share one
  // wait of at most max(min_frame_duration, 125 ms) from `now`.
  void begin_paint(std::chrono::steady_clock::time_point now);

  // After a configuration reload: the image cache takes its new capacity,
  // and cursor sprites are drawn anew on next use.
  void config_changed(std::shared_ptr<const config::Config> config);

  window::bitmaps::Atlas& atlas() { return atlas_; }
  const window::bitmaps::Atlas& atlas() const { return atlas_; }
  CustomSprites& custom_sprites() { return custom_sprites_; }
  ImageCache& image_cache() { return *image_cache_; }
  // Hands the decoded images to a glyph cache that replaces this one.
  void adopt_image_cache_of(GlyphCache& old) { image_cache_ = std::move(old.image_cache_); }
  std::chrono::milliseconds min_frame_duration() const { return min_frame_duration_; }
  std::size_t glyph_count() const { return glyphs_.size(); }
  std::size_t frame_sprite_count() const { return frame_sprites_.size(); }
  const std::shared_ptr<const config::Config>& config() const { return config_; }
  const std::shared_ptr<font::loaded::FontConfiguration>& fonts() const { return fonts_; }

 private:
  GlyphCache(window::bitmaps::Atlas atlas, std::shared_ptr<font::loaded::FontConfiguration> fonts,
             std::shared_ptr<const config::Config> config);

  render::RenderResult<CachedGlyph> make_glyph(const font::shape::GlyphInfo& info, bool followed_by_space,
                                               font::loaded::LoadedFont& font, std::uint8_t num_cells);

  window::bitmaps::Atlas atlas_;
  std::shared_ptr<font::loaded::FontConfiguration> fonts_;
  std::shared_ptr<const config::Config> config_;
  std::unordered_map<GlyphKey, std::shared_ptr<const CachedGlyph>, GlyphKeyHash, GlyphKeyEqual> glyphs_;
  CustomSprites custom_sprites_;
  std::unique_ptr<ImageCache> image_cache_;
  // Every frame placed, by its content hash; shared by all images.
  std::unordered_map<ImageHash, window::bitmaps::Sprite, ImageHashHash> frame_sprites_;
  std::chrono::milliseconds min_frame_duration_;
  std::optional<std::chrono::steady_clock::time_point> first_frame_wait_until_;
  frame_decoder::DecoderSetup decoder_setup_;
  // Taken when the cache is made, so that a hit builds no metric key.
  lfucache::RateMetric hit_rate_{"glyph_cache.glyph_cache.hit.rate"};
  lfucache::RateMetric miss_rate_{"glyph_cache.glyph_cache.miss.rate"};
};

// Milliseconds per frame at `max_fps` in whole numbers; 0 counts as 1.
std::chrono::milliseconds min_frame_duration_for(std::uint64_t max_fps);

}  // namespace gui::glyph_cache
