/*
 * Builds the cache over its atlas and turns shaped glyphs into atlas sprites. load_glyph looks in
 * the glyph map first; on a miss make_glyph rasterizes, picks a scale, resizes the bitmap if
 * needed and allocates its sprite, and the result is stored as a shared, constant glyph. A full
 * atlas is the one failure that goes back to the caller, who can then retry with a larger atlas;
 * other failures become a stored blank. The image cache and frame timing set up in the constructor
 * serve the image lookup, which shares the same atlas.
 */
#include "gui/glyph-cache/glyph-cache.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "errors/panic.h"
#include "gui/glyph-cache/glyph-scale.h"
#include "gui/glyph-cache/log-targets.h"
#include "gui/image-cache/decoded-image.h"
#include "logging/log.h"

namespace gui::glyph_cache {
namespace {

using window::bitmaps::Atlas;
using window::bitmaps::Image;

// Handed to the image cache as a function, not a number, so that the capacity can be read again
// from a new configuration.
std::size_t image_cache_capacity(const config::Config& config) { return config.glyph_cache_image_cache_size; }

std::uint16_t low_16_bits(std::int64_t value) { return static_cast<std::uint16_t>(value & 0xffff); }

std::string describe(const font::shape::GlyphInfo& info) {
  return fmt::format("GlyphInfo {{ font_idx: {}, glyph_pos: {}, num_cells: {}, x_advance: {}, x_offset: {}, "
                     "y_offset: {} }}",
                     info.font_idx, info.glyph_pos, info.num_cells, info.x_advance, info.x_offset,
                     info.y_offset);
}

std::string describe(const config::TextStyle& style) {
  std::string families;
  for (const auto& font : style.font) {
    if (!families.empty()) families += ", ";
    families += font.family;
  }
  return fmt::format("TextStyle {{ font: [{}], foreground: {} }}", families,
                     style.foreground ? "set" : "none");
}

std::string describe(const CachedGlyph& glyph) {
  return fmt::format("CachedGlyph {{ has_color: {}, x_advance: {}, bearing_x: {}, bearing_y: {}, scale: {}, "
                     "texture: {} }}",
                     glyph.has_color, glyph.x_advance, glyph.bearing_x, glyph.bearing_y, glyph.scale,
                     glyph.texture ? glyph.texture->debug_text() : "None");
}

}  // namespace

// Hashes only the first 8 of the 32 bytes. Keys that agree there merely land in the same bucket,
// because equality still compares the whole array. The memcpy avoids any demand on the array's
// alignment.
std::size_t ImageHashHash::operator()(const ImageHash& hash) const {
  std::uint64_t word = 0;
  std::memcpy(&word, hash.data(), sizeof word);
  return static_cast<std::size_t>(lfucache::seeded_mix(word));
}

// The division rounds down: 60 gives 16 ms, 144 gives 6 ms, and anything above 1000 gives 0, which
// means no lower limit on a frame's time. A value of 0 gives 1000 ms.
std::chrono::milliseconds min_frame_duration_for(std::uint64_t max_fps) {
  return std::chrono::milliseconds(1000 / std::max<std::uint64_t>(max_fps, 1));
}

// Members are initialized in the order the class declares them, so `config_` is ready when the
// image cache and the frame duration read it. They must use the member, since the parameter has
// been moved from by then.
GlyphCache::GlyphCache(Atlas atlas, std::shared_ptr<font::loaded::FontConfiguration> fonts,
                       std::shared_ptr<const config::Config> config)
    : atlas_(std::move(atlas)),
      fonts_(std::move(fonts)),
      config_(std::move(config)),
      image_cache_(std::make_unique<ImageCache>("glyph_cache.image_cache.hit.rate",
                                                "glyph_cache.image_cache.miss.rate", image_cache_capacity,
                                                *config_)),
      min_frame_duration_(min_frame_duration_for(config_->max_fps)) {}

errors::Result<GlyphCache> GlyphCache::new_with_texture(render::RenderContext& context,
                                                        std::shared_ptr<font::loaded::FontConfiguration> fonts,
                                                        std::shared_ptr<const config::Config> config,
                                                        std::size_t side) {
  // Failing to get a texture is an ordinary error for the caller, while failing to build an atlas
  // on a texture already obtained ends in a panic.
  auto texture = context.new_atlas_texture(side);
  if (!texture) return std::unexpected(std::move(texture.error()));
  auto atlas = Atlas::create(std::move(*texture));
  if (!atlas) errors::panic("failed to create new texture atlas");
  return GlyphCache(std::move(*atlas), std::move(fonts), std::move(config));
}

GlyphCache GlyphCache::new_offscreen(std::shared_ptr<font::loaded::FontConfiguration> fonts,
                                     std::shared_ptr<const config::Config> config, std::size_t side) {
  auto atlas = Atlas::create(std::make_shared<window::bitmaps::ImageTexture>(side, side));
  if (!atlas) errors::panic("failed to create new texture atlas");
  return GlyphCache(std::move(*atlas), std::move(fonts), std::move(config));
}

render::RenderResult<std::shared_ptr<const CachedGlyph>> GlyphCache::load_glyph(
    const font::shape::GlyphInfo& info, const config::TextStyle& style, bool followed_by_space,
    font::loaded::LoadedFont& font, const render::RenderMetrics& metrics, std::uint8_t num_cells) {
  // The lookup key only points at the caller's style, so a hit copies no style. GlyphKey::from
  // makes the key that is stored, and that happens on a miss alone. The cell size and the font's
  // id are part of the key, so one glyph position at two cell sizes gives two entries.
  const BorrowedGlyphKey key{info.font_idx,
                             info.glyph_pos,
                             num_cells,
                             followed_by_space,
                             &style,
                             low_16_bits(metrics.cell_size.width),
                             low_16_bits(metrics.cell_size.height),
                             font.id()};
  if (!glyphs_.empty()) {
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
      hit_rate_.record();
      return it->second;
    }
  }
  // Counted before the glyph is made, so an attempt that ends with a full atlas is a miss too, and
  // its retry is another.
  miss_rate_.record();

  auto made = make_glyph(info, followed_by_space, font, num_cells);
  std::shared_ptr<const CachedGlyph> glyph;
  if (made) {
    // Nothing is stored for a full atlas, otherwise the retry after a rebuild would find a blank
    // instead of the glyph.
    glyph = std::make_shared<const CachedGlyph>(std::move(*made));
  } else if (made.error().out_of_texture_space()) {
    return std::unexpected(std::move(made.error()));
  } else {
    // Storing the blank means that a glyph the font cannot deliver is logged once per key and not
    // rasterized again on every paint.
    logging::error(kGlyphCacheTarget, "load_glyph failed; using blank instead. Error: {}. {} {}",
                   made.error().to_string(), describe(info), describe(style));
    glyph = std::make_shared<const CachedGlyph>(CachedGlyph::blank());
  }
  glyphs_.emplace(GlyphKey::from(key), glyph);
  return glyph;
}

render::RenderResult<CachedGlyph> GlyphCache::make_glyph(const font::shape::GlyphInfo& info,
                                                         bool followed_by_space,
                                                         font::loaded::LoadedFont& font,
                                                         std::uint8_t num_cells) {
  const double base_cell_width = font.metrics().cell_width;
  const double base_cell_height = font.metrics().cell_height;

  auto raster = font.rasterize_glyph(info.glyph_pos, info.font_idx);
  if (!raster) return std::unexpected(render::RenderError(std::move(raster.error())));
  // The font at `font_idx` may have other cell metrics than the base font. choose_glyph_scale gets
  // both sets, together with the raster width and the number of cells to cover.
  auto idx_metrics = font.metrics_for_idx(info.font_idx);
  if (!idx_metrics) return std::unexpected(render::RenderError(std::move(idx_metrics.error())));
  const float brightness = font.dim_factor(info.font_idx);

  const GlyphScale chosen = choose_glyph_scale({.font_idx = info.font_idx,
                                                 .base_cell_width = base_cell_width,
                                                 .base_cell_height = base_cell_height,
                                                 .idx_cell_width = idx_metrics->cell_width,
                                                 .idx_cell_height = idx_metrics->cell_height,
                                                 .idx_is_scaled = idx_metrics->is_scaled,
                                                 .idx_force_y_adjust = idx_metrics->force_y_adjust,
                                                 .glyph_width = static_cast<double>(raster->width),
                                                 .prescaled = raster->is_scaled,
                                                 .num_cells = num_cells,
                                                 .followed_by_space = followed_by_space,
                                                 .overflow = config_->allow_square_glyphs_to_overflow_width});
  // `scale` resizes the bitmap and everything measured from it, while `factor` corrects only
  // horizontal bearing, offsets and advance. The aspect ratio serves the trace message alone.
  const double scale = chosen.bitmap;
  const double factor = chosen.metrics;
  const double y_adjust = chosen.y_adjust;
  const double aspect = idx_metrics->cell_width / idx_metrics->cell_height;

  CachedGlyph glyph;
  glyph.has_color = raster->has_color;
  // A glyph without pixels returns before the atlas is touched, so it takes no space and cannot
  // fail for lack of it. Its offsets and advance use `scale` without `factor`, its vertical
  // bearing is the adjustment alone, and brightness stays 1.
  if (raster->width == 0 || raster->height == 0) {
    glyph.x_offset = info.x_offset * scale;
    glyph.y_offset = info.y_offset * scale;
    glyph.x_advance = info.x_advance * scale;
    glyph.bearing_y = y_adjust;
    glyph.scale = scale;
    return glyph;
  }

  Image image = Image::with_rgba32(raster->width, raster->height, raster->width * 4, raster->data);
  // With scale 0.5, factor 1.25 and y_adjust 1, a raster bearing of 4 across and 12 up becomes 2.5
  // and 7. The raster values are those before resizing, so `scale` is applied to them here exactly
  // once.
  glyph.bearing_x = raster->bearing_x * scale * factor;
  glyph.bearing_y = raster->bearing_y * scale + y_adjust;
  glyph.x_offset = info.x_offset * scale * factor;
  glyph.y_offset = info.y_offset * scale * factor;
  glyph.x_advance = info.x_advance * scale * factor;
  logging::trace(kGlyphCacheTarget, "bearing_x={} bearing_y={} x_offset={} y_offset={} x_advance={}",
                 glyph.bearing_x, glyph.bearing_y, glyph.x_offset, glyph.y_offset, glyph.x_advance);
  if (scale != 1.0) {
    logging::trace(kGlyphCacheTarget, "physically scaling {} by {} bcos {}x{} > {}x{}. aspect={}",
                   describe(info), scale, raster->width, raster->height, base_cell_width, base_cell_height,
                   aspect);
    // The pixels are resized before they go into the atlas, so `glyph.scale` keeps its default of
    // 1; storing `scale` there as well would state the reduction twice.
    image = image.scale_by(scale);
  }
  auto sprite = atlas_.allocate(image);
  // The atlas error is wrapped, not replaced, since load_glyph decides by it whether the caller
  // must rebuild.
  if (!sprite) return std::unexpected(render::RenderError(sprite.error()));
  glyph.texture = std::move(*sprite);
  glyph.brightness = brightness;
  // Both descriptions are built before the logger is called, so the test spares glyphs of font
  // index 0 that formatting.
  if (info.font_idx != 0) logging::trace(kGlyphCacheTarget, "{} {}", describe(info), describe(glyph));
  return glyph;
}

// The new configuration is stored first because the image cache reads its capacity from it.
// Clearing the cursor map drops only the entries: the atlas is not changed here, and the next
// request draws the cursor with the new thickness into a fresh sprite.
void GlyphCache::config_changed(std::shared_ptr<const config::Config> config) {
  config_ = std::move(config);
  image_cache_->apply_config(*config_);
  custom_sprites_.cursor_sprites.clear();
}

}  // namespace gui::glyph_cache
