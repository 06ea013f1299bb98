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
#include "config/schema/config.h"
#include "errors/error.h"
#include "font/loaded/font-configuration.h"
#include "font/loaded/loaded-font.h"
#include "gui/custom-glyph/block-key.h"
#include "gui/glyph-cache/cached-glyph.h"
#include "gui/glyph-cache/custom-sprites.h"
#include "gui/glyph-cache/glyph-key.h"
#include "gui/render/render-context.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "lfucache/lfu-cache.h"
#include "surface/change/change.h"
#include "window/bitmaps/atlas.h"

namespace gui::glyph_cache {

// Decoded images with their animation state; made by the image cache.
struct DecodedImage;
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
  std::chrono::milliseconds min_frame_duration_;
};

// Milliseconds per frame at `max_fps` in whole numbers; 0 counts as 1.
std::chrono::milliseconds min_frame_duration_for(std::uint64_t max_fps);

}  // namespace gui::glyph_cache
