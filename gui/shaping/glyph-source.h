#pragma once

// What line rendering takes from the window's glyph cache: font glyphs
// placed in the atlas, the cell-sized decoration and cursor sprites, the
// built-in block glyphs, and the atlas's solid white block that filled
// rectangles sample. Everything it hands out is cached by the source, so a
// repaint rasterizes nothing.

#include <cstdint>
#include <memory>
#include <optional>

#include "cell/attribute-enums.h"
#include "cell/image-data.h"
#include "config/appearance/text-style.h"
#include "font/loaded/loaded-font.h"
#include "gui/custom-glyph/block-key.h"
#include "gui/glyph-cache/cached-glyph.h"
#include "gui/glyph-cache/cached-image.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "surface/change/change.h"
#include "window/bitmaps/atlas.h"

namespace gui::shaping {

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;

  virtual render::RenderResult<std::shared_ptr<const glyph_cache::CachedGlyph>> load_glyph(
      const font::shape::GlyphInfo& info, const config::TextStyle& style, bool followed_by_space,
      font::loaded::LoadedFont& font, const render::RenderMetrics& metrics,
      std::uint8_t num_cells) = 0;
  // A hovered link's underline is drawn the way the decoration drawing
  // says (effective_underline).
  virtual render::RenderResult<window::bitmaps::Sprite> decoration_sprite(
      bool highlighted_link, bool strikethrough, cell::Underline underline, bool overline,
      const render::RenderMetrics& metrics) = 0;
  virtual render::RenderResult<window::bitmaps::Sprite> cursor_shape_sprite(
      surface::CursorShape shape, const render::RenderMetrics& metrics, std::uint8_t cells) = 0;
  virtual render::RenderResult<window::bitmaps::Sprite> cached_block(
      const custom_glyph::BlockKey& key, const render::RenderMetrics& metrics) = 0;
  virtual window::bitmaps::TextureRect white_block() = 0;
  // The frame of an image attached to cells; a source without an image
  // cache fails.
  virtual render::RenderResult<glyph_cache::CachedImage> cached_image(
      const cell::SharedImageData& image, std::optional<std::size_t> padding,
      std::optional<std::size_t> scale) {
    (void)image;
    (void)padding;
    (void)scale;
    return std::unexpected(render::RenderError(errors::Error("this glyph source holds no images")));
  }
};

}  // namespace gui::shaping
