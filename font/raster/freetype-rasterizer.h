#pragma once

// The FreeType rasterizer of one font: outlines and bitmap strikes rendered
// by FreeType and turned into four bytes a pixel (grey, LCD in either
// sub-pixel order, monochrome, and cropped colour bitmaps). Glyphs that
// FreeType refuses to render (SVG, COLR version 1) go to the colour path.
//
//   auto rasterizer = FreeTypeRasterizer::from_locator(parsed, config::DisplayPixelGeometry::RGB);
//   auto glyph = (*rasterizer)->rasterize_glyph(glyph_id, 12.0, 96);

#include <cstdint>
#include <memory>
#include <optional>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "config/appearance/font-enums.h"
#include "errors/error.h"
#include "font/parse/parsed-font.h"
#include "font/raster/face.h"
#include "font/raster/font-options.h"
#include "font/raster/font-rasterizer.h"
#include "font/raster/library.h"

namespace font::raster {

class FreeTypeRasterizer final : public FontRasterizer {
 public:
  // Opens the font with a library of its own, made with `options`, which
  // also supply the configured load flags and targets.
  static errors::Result<std::unique_ptr<FreeTypeRasterizer>> from_locator(
      const ParsedFont& font, config::DisplayPixelGeometry pixel_geometry,
      const FontOptions& options = {});

  errors::Result<RasterizedGlyph> rasterize_glyph(std::uint32_t glyph, double size,
                                                  std::uint32_t dpi) override;

  // The load flags: the font's, else the configuration's, else hinting
  // below 100 dpi only; with the load target and colour loading.
  FT_Int32 load_flags(std::uint32_t dpi) const;
  // The font's render target, else the configured render target, else the
  // configured load target.
  FT_Render_Mode render_mode() const;

 private:
  FreeTypeRasterizer(const ParsedFont& font, Face face, config::DisplayPixelGeometry geometry,
                     FontOptions options);

  std::optional<FreeTypeLoadFlags> font_load_flags_;
  std::optional<FreeTypeLoadTarget> font_load_target_;
  std::optional<FreeTypeLoadTarget> font_render_target_;
  FontOptions options_;
  Face face_;
  double scale_ = 1.0;
  bool has_color_ = false;
  bool synthesize_bold_ = false;
  config::DisplayPixelGeometry pixel_geometry_;
};

// A rendered FreeType bitmap as four bytes a pixel; `face_has_color` is the
// face's colour flag, `left` and `top` the slot's bitmap offsets. Errors:
// unhandled pixel modes, colour bitmaps shorter than their size.
errors::Result<RasterizedGlyph> convert_bitmap(const FT_Bitmap& bitmap, int left, int top,
                                               bool face_has_color,
                                               config::DisplayPixelGeometry pixel_geometry);

}  // namespace font::raster
