// The FreeType rasterizer: choosing load flags and render mode, rendering,
// and turning FreeType's bitmaps into four bytes a pixel.

#include "font/raster/freetype-rasterizer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

#include "color/linear-rgba.h"
#include "font/log-targets.h"
#include "font/raster/colr-painter.h"
#include "font/raster/harfbuzz-rasterizer.h"
#include "logging/log.h"

namespace font::raster {
namespace {

// Renders one glyph at a time through FreeType and converts the result to tightly packed four-byte
// pixels. from_locator opens the face and sets any slant; rasterize_glyph then selects the size,
// derives load flags and render mode from the font and the options, and loads the glyph. A
// rendered slot goes through convert_bitmap, which branches on the pixel mode, while glyphs
// FreeType does not render go to the HarfBuzz rasterizer or the COLR painter. The size is selected
// on the shared face before each load, so calls on one object depend on that order.
constexpr FT_Int32 kNoHinting = FT_LOAD_NO_HINTING;

std::string_view pixel_mode_short_name(unsigned char mode) {
  switch (mode) {
    case FT_PIXEL_MODE_NONE:
      return "None";
    case FT_PIXEL_MODE_MONO:
      return "Mono";
    case FT_PIXEL_MODE_GRAY:
      return "Gray";
    case FT_PIXEL_MODE_GRAY2:
      return "Gray2";
    case FT_PIXEL_MODE_GRAY4:
      return "Gray4";
    case FT_PIXEL_MODE_LCD:
      return "Lcd";
    case FT_PIXEL_MODE_LCD_V:
      return "LcdV";
    case FT_PIXEL_MODE_BGRA:
      return "Bgra";
    default:
      return "Unknown";
  }
}

// Steps by the pitch, not the width, because rows may end in padding: with a pitch of 8, row 2
// starts at byte 16.
const std::uint8_t* row_of(const FT_Bitmap& bitmap, unsigned row) {
  return bitmap.buffer +
         static_cast<std::size_t>(row) * static_cast<std::size_t>(std::abs(bitmap.pitch));
}

// One LCD pixel from its three raw sub-pixel coverages.
void push_lcd_pixel(std::vector<std::uint8_t>& data, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                    config::DisplayPixelGeometry geometry) {
  // Alpha is the largest raw coverage, taken before the colours are converted to sRGB. For
  // coverages 10, 200 and 30 it is 200, and with BGR geometry the red channel is made from 30 and
  // the blue one from 10.
  const std::uint8_t alpha = std::max({r, g, b});
  if (geometry == config::DisplayPixelGeometry::BGR) std::swap(r, b);
  data.push_back(color::linear_u8_to_srgb8(r));
  data.push_back(color::linear_u8_to_srgb8(g));
  data.push_back(color::linear_u8_to_srgb8(b));
  data.push_back(alpha);
}

errors::Result<RasterizedGlyph> convert_bgra(const FT_Bitmap& bitmap, int left, int top,
                                             bool face_has_color) {
  RasterizedGlyph glyph;
  const std::size_t width = bitmap.width;
  const std::size_t rows = bitmap.rows;
  // Checked before the buffer, since an empty bitmap may have none; the result is an empty glyph,
  // not an error.
  if (width == 0 || rows == 0) return glyph;
  const std::size_t stride = width * 4;
  // The loops below read width × 4 bytes of each row, so a shorter pitch would take them past its
  // end.
  if (bitmap.buffer == nullptr || static_cast<std::size_t>(std::abs(bitmap.pitch)) < stride) {
    return errors::failf(
        "build image from data with width={}, height={} and pitch={}.Expected pitch={}. format "
        "is {}",
        width, rows, bitmap.pitch, stride, pixel_mode_short_name(bitmap.pixel_mode));
  }
  // The bounds start inverted, so the first visible pixel sets all four. If none is found, min_x
  // is still width, which is above max_x at 0, and that marks the bitmap as fully transparent.
  std::size_t min_x = width, max_x = 0, min_y = rows, max_y = 0;
  for (std::size_t y = 0; y < rows; ++y) {
    const std::uint8_t* row = row_of(bitmap, static_cast<unsigned>(y));
    for (std::size_t x = 0; x < width; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  if (min_x > max_x) return glyph;  // nothing visible
  const std::size_t crop_width = max_x - min_x + 1;
  const std::size_t crop_height = max_y - min_y + 1;
  glyph.data.reserve(crop_width * crop_height * 4);
  // FreeType delivers B, G, R, A; every other road (grey, LCD, COLR) gives
  // R, G, B, A, and the atlas takes that, so colour strikes are turned to
  // the same order here rather than showing emoji with red and blue swapped.
  for (std::size_t y = min_y; y <= max_y; ++y) {
    const std::uint8_t* row = row_of(bitmap, static_cast<unsigned>(y)) + min_x * 4;
    for (std::size_t x = 0; x < crop_width; ++x) {
      const std::uint8_t* p = row + x * 4;
      glyph.data.insert(glyph.data.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  glyph.width = crop_width;
  glyph.height = crop_height;
  // Both bearings shrink by the share of the bitmap that is kept: a left of 10 with 50 of 100
  // columns kept gives 5.
  glyph.bearing_x =
      static_cast<double>(left) * static_cast<double>(crop_width) / static_cast<double>(width);
  glyph.bearing_y =
      static_cast<double>(top) * static_cast<double>(crop_height) / static_cast<double>(rows);
  glyph.has_color = face_has_color;
  return glyph;
}

}  // namespace

errors::Result<RasterizedGlyph> convert_bitmap(const FT_Bitmap& bitmap, int left, int top,
                                               bool face_has_color,
                                               config::DisplayPixelGeometry pixel_geometry) {
  // Colour bitmaps go their own way because they are cropped to their visible pixels; the modes
  // below keep the full extent.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA)
    return convert_bgra(bitmap, left, top, face_has_color);
  RasterizedGlyph glyph;
  glyph.bearing_x = left;
  glyph.bearing_y = top;
  const unsigned width = bitmap.width;
  const unsigned rows = bitmap.rows;
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      glyph.width = width;
      glyph.height = rows;
      glyph.data.reserve(std::size_t{width} * rows * 4);
      for (unsigned y = 0; y < rows; ++y) {
        const std::uint8_t* row = row_of(bitmap, y);
        for (unsigned x = 0; x < width; ++x) {
          // Eight pixels share a byte, the leftmost in the highest bit: x = 10 tests mask 0x20 of
          // byte 1. A set bit becomes opaque white, a clear one four zero bytes.
          const bool set = (row[x / 8] & (0x80 >> (x % 8))) != 0;
          glyph.data.insert(glyph.data.end(), 4,
                            std::uint8_t{set ? std::uint8_t{0xFF} : std::uint8_t{0}});
        }
      }
      return glyph;
    case FT_PIXEL_MODE_GRAY:
      glyph.width = width;
      glyph.height = rows;
      glyph.data.reserve(std::size_t{width} * rows * 4);
      for (unsigned y = 0; y < rows; ++y) {
        const std::uint8_t* row = row_of(bitmap, y);
        for (unsigned x = 0; x < width; ++x) {
          // The colour channels take the sRGB form of the coverage, while alpha keeps the raw
          // value.
          const std::uint8_t s = color::linear_u8_to_srgb8(row[x]);
          glyph.data.insert(glyph.data.end(), {s, s, s, row[x]});
        }
      }
      return glyph;
    case FT_PIXEL_MODE_LCD:
      glyph.has_color = face_has_color;
      // FreeType counts sub-pixels in the width here, three to a pixel. A width of 10 gives 3
      // pixels and the last column is left out; below 3 there is no whole pixel, so the glyph
      // stays empty.
      if (width < 3) return glyph;
      glyph.width = width / 3;
      glyph.height = rows;
      glyph.data.reserve(glyph.width * rows * 4);
      for (unsigned y = 0; y < rows; ++y) {
        const std::uint8_t* row = row_of(bitmap, y);
        for (unsigned x = 0; x + 3 <= width; x += 3) {
          push_lcd_pixel(glyph.data, row[x], row[x + 1], row[x + 2], pixel_geometry);
        }
      }
      return glyph;
    case FT_PIXEL_MODE_LCD_V:
      glyph.has_color = face_has_color;
      // The same grouping applied to rows: 7 rows give 2 pixel rows, each built from three bitmap
      // rows.
      if (rows < 3) return glyph;
      glyph.width = width;
      glyph.height = rows / 3;
      glyph.data.reserve(std::size_t{width} * glyph.height * 4);
      for (unsigned y = 0; y + 3 <= rows; y += 3) {
        const std::uint8_t* r = row_of(bitmap, y);
        const std::uint8_t* g = row_of(bitmap, y + 1);
        const std::uint8_t* b = row_of(bitmap, y + 2);
        for (unsigned x = 0; x < width; ++x)
          push_lcd_pixel(glyph.data, r[x], g[x], b[x], pixel_geometry);
      }
      return glyph;
    default:
      return errors::failf("unhandled pixel mode: {}", pixel_mode_short_name(bitmap.pixel_mode));
  }
}

// has_color_ is read from the member face_, as the parameter has been moved from, so face_ must be
// declared before has_color_ in the class.
FreeTypeRasterizer::FreeTypeRasterizer(const ParsedFont& font, Face face,
                                       config::DisplayPixelGeometry geometry, FontOptions options)
    : font_load_flags_(font.freetype_load_flags),
      font_load_target_(font.freetype_load_target),
      font_render_target_(font.freetype_render_target),
      options_(std::move(options)),
      face_(std::move(face)),
      scale_(font.scale.value_or(1.0)),
      has_color_(FT_HAS_COLOR(face_.get())),
      synthesize_bold_(font.synthesize_bold),
      pixel_geometry_(geometry) {}

errors::Result<std::unique_ptr<FreeTypeRasterizer>> FreeTypeRasterizer::from_locator(
    const ParsedFont& font, config::DisplayPixelGeometry pixel_geometry,
    const FontOptions& options) {
  logging::trace(kFreetypeRasterizerLogTarget, "Rasterizier wants {}", font.to_string());
  auto library = Library::create(options);
  if (!library) return std::unexpected(std::move(library).error());
  auto face = library->face_from_locator(font.handle);
  if (!face) return std::unexpected(std::move(face).error());
  if (font.synthesize_italic) {
    // The entries are 16.16 fixed point: 0x10000 is 1 and 13107 / 65536 is about 0.2. x becomes x
    // + 0.2y, so a point 100 units above the baseline moves 20 to the right. The transform stays
    // on the face and applies to later glyph loads.
    FT_Matrix matrix{.xx = 0x10000, .xy = 13107, .yx = 0, .yy = 0x10000};
    FT_Set_Transform(face->get(), &matrix, nullptr);
  }
  return std::unique_ptr<FreeTypeRasterizer>(
      new FreeTypeRasterizer(font, std::move(*face), pixel_geometry, options));
}

// The font's own flags win over those of the options, even when they are 0. Only when neither is
// set does the resolution decide: hinting is turned off from 100 dpi on and left on below that.
FT_Int32 FreeTypeRasterizer::load_flags(std::uint32_t dpi) const {
  FT_Int32 flags = 0;
  if (font_load_flags_) {
    flags = *font_load_flags_;
  } else if (options_.freetype_load_flags) {
    flags = *options_.freetype_load_flags;
  } else if (dpi >= 100) {
    flags = kNoHinting;
  }
  const auto target = font_load_target_.value_or(options_.freetype_load_target);
  // FreeType keeps the hinting target in the load flags from bit 16 up, so a target of value 1
  // becomes 0x10000.
  flags |= static_cast<FT_Int32>(static_cast<unsigned>(target) << 16);
  return flags | FT_LOAD_COLOR;
}

// Falls back from the font's render target to that of the options, then to the options' load
// target. The font's own load target plays no part. The cast relies on the enum having the values
// of FT_Render_Mode.
FT_Render_Mode FreeTypeRasterizer::render_mode() const {
  const FreeTypeLoadTarget target = font_render_target_.has_value() ? *font_render_target_
                                    : options_.freetype_render_target.has_value()
                                        ? *options_.freetype_render_target
                                        : options_.freetype_load_target;
  return static_cast<FT_Render_Mode>(target);
}

errors::Result<RasterizedGlyph> FreeTypeRasterizer::rasterize_glyph(std::uint32_t glyph,
                                                                    double size,
                                                                    std::uint32_t dpi) {
  auto selected = face_.set_font_size(size * scale_, dpi);
  if (!selected) return std::unexpected(std::move(selected).error());
  const FT_Int32 flags = load_flags(dpi);
  auto slot = face_.load_and_render_glyph(glyph, flags, render_mode(), synthesize_bold_);
  if (!slot) {
    const auto kind = slot.error().kind();
    // Only a real failure ends here; the other kinds mean the glyph needs a different painter,
    // chosen by font_colr_rasterizer.
    if (kind == GlyphLoadError::Kind::Failed)
      return std::unexpected(std::move(slot).error().error());
    if (options_.font_colr_rasterizer == FontRasterizerSelection::Harfbuzz) {
      // Built from the face's handle for this one glyph and dropped on return.
      auto harfbuzz = new_harfbuzz_rasterizer(ParsedFont(face_.handle()));
      if (!harfbuzz) return std::unexpected(std::move(harfbuzz).error());
      return (*harfbuzz)->rasterize_glyph(glyph, size, dpi);
    }
    // Works on the face with the size selected above, and with hinting off whatever load_flags
    // chose.
    return rasterize_colr_glyph(face_, glyph, flags | kNoHinting);
  }
  // The slot belongs to the face and the next load overwrites it, so its pixels are copied out
  // before returning.
  const FT_GlyphSlot rendered = *slot;
  auto result = convert_bitmap(rendered->bitmap, rendered->bitmap_left, rendered->bitmap_top,
                               has_color_, pixel_geometry_);
  if (result) result->is_scaled = selected->is_scaled;
  return result;
}

}  // namespace font::raster
