/*
 * Draws a handful of small glyph images in memory, puts them in the render state's atlas, and
 * writes the quads of a made-up terminal screen that refer to them. TextSprites::place has to
 * succeed before paint_frame is asked for glyphs, as the quads take their texture coordinates from
 * its sprites. Fills go to sub-layer 0 and glyphs to sub-layer 1. Colours and shapes follow from
 * row and column alone, so equal looks give equal frames.
 */
#include "bench/gl-frame/terminal-frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "window/bitmaps/image.h"

namespace gl_frame {
namespace {

using gui::render::LinearColor;
using gui::render::MappedLayer;
using gui::render::Quad;
using window::bitmaps::Image;

constexpr int kLetterShapes = 8;
// Centres the grid: (820 - 800) / 2 leaves 10 pixels on either side. Vertically 7 pixels are spare
// and the integer division gives 3 above, leaving 4 below.
constexpr int kGridLeft = (kWindowWidth - kColumns * kCellWidth) / 2;
constexpr int kGridTop = (kWindowHeight - kRows * kCellHeight) / 2;

void set_texel(Image& image, std::size_t x, std::size_t y, std::array<std::uint8_t, 4> rgba) {
  // Four bytes per texel in rows without padding: in an image 10 wide, x = 2, y = 1 starts at byte
  // 48. Nothing checks the range, so x and y must lie inside the image.
  std::uint8_t* p = image.pixel_bytes_mut().data() + (y * image.width() + x) * 4;
  for (std::size_t i = 0; i < 4; ++i) p[i] = rgba[i];
}

// White with coverage in the alpha: strokes of full and partial coverage
// between the ascender and the baseline, a different pattern per shape.
Image letter(int shape) {
  Image image(kCellWidth, kCellHeight);
  for (std::size_t y = 5; y < 19; ++y) {
    for (std::size_t x = 1; x + 1 < kCellWidth; ++x) {
      // Of the seven steps, 0 gives an alpha of 96, 1 and 2 give 255, and 3 to 6 leave the texel
      // as it was. For shape 0 at y = 5, x = 1 gives 8 % 7 = 1, full coverage, and x = 3 gives 14
      // % 7 = 0, partial.
      const auto step = (x * 3 + y * static_cast<std::size_t>(shape + 1)) % 7;
      if (step < 3)
        set_texel(image, x, y, {255, 255, 255, static_cast<std::uint8_t>(step == 0 ? 96 : 255)});
    }
  }
  return image;
}

Image colour_glyph() {
  Image image(kCellWidth, kCellHeight);
  for (std::size_t y = 2; y < 22; ++y) {
    for (std::size_t x = 0; x < kCellWidth; ++x) {
      // The gradient stays within a byte: at most 9 * 25 = 225 in red and 21 * 10 = 210 in green.
      set_texel(image, x, y,
                {static_cast<std::uint8_t>(x * 25), static_cast<std::uint8_t>(y * 10), 200, 255});
    }
  }
  return image;
}

// A full atlas is not grown here; the caller gets an error naming its current side.
errors::Result<window::bitmaps::Sprite> place_image(gui::render_state::RenderState& state,
                                                    const Image& image) {
  auto placed = state.glyph_cache().atlas().allocate(image);
  if (!placed)
    return errors::failf("the atlas of side {} has no room for a glyph",
                         placed.error().current_size);
  return *placed;
}

// Window pixels from the top left, as quads take them: from the centre.
void place(Quad& quad, float left, float top, float right, float bottom) {
  constexpr float kHalfWidth = kWindowWidth / 2.0f;
  constexpr float kHalfHeight = kWindowHeight / 2.0f;
  // The window runs from -410 to 410 across and from -291.5 to 291.5 down, so the grid's corner at
  // (10, 3) becomes (-400, -288.5).
  quad.set_position(left - kHalfWidth, top - kHalfHeight, right - kHalfWidth, bottom - kHalfHeight);
  quad.set_hsv(std::nullopt);
}

void fill(MappedLayer& layer, float left, float top, float right, float bottom,
          const LinearColor& colour) {
  Quad quad = layer.allocate(0);
  place(quad, left, top, right, bottom);
  quad.set_fg_color(colour);
  quad.set_has_color(gui::render::kIsSolidColor);
}

// Each divisor is one less than its modulus, so every channel runs from 0 to exactly 1. Row 13,
// column 17 gives 1/15, 1/11 and 6/7.
LinearColor cell_colour(int row, int column) {
  return {static_cast<float>(column % 16) / 15.0f, static_cast<float>(row % 12) / 11.0f,
          static_cast<float>((row + column) % 8) / 7.0f, 1.0f};
}

LinearColor text_colour(int row) {
  constexpr std::array<LinearColor, 4> kInks{
      {{0.8f, 0.8f, 0.8f, 1}, {0.9f, 0.4f, 0.2f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.4f, 0.5f, 1.0f, 1}}};
  return kInks[static_cast<std::size_t>(row) % kInks.size()];
}

}  // namespace

errors::Result<TextSprites> TextSprites::place(gui::render_state::RenderState& state) {
  TextSprites sprites;
  for (int shape = 0; shape < kLetterShapes; ++shape) {
    auto sprite = place_image(state, letter(shape));
    if (!sprite) return std::unexpected(std::move(sprite.error()));
    sprites.letters.push_back(std::move(*sprite));
  }
  auto colour = place_image(state, colour_glyph());
  if (!colour) return std::unexpected(std::move(colour.error()));
  sprites.colour = std::move(*colour);
  return sprites;
}

void paint_frame(MappedLayer& layer, const FrameLook& look, const TextSprites& sprites) {
  // Both fills are opaque and cover the same area, so each pixel is filled twice before any cell
  // is drawn. The order decides which colour shows.
  fill(layer, 0, 0, kWindowWidth, kWindowHeight, {0.01f, 0.01f, 0.02f, 1});
  fill(layer, 0, 0, kWindowWidth, kWindowHeight, {0.02f, 0.02f, 0.03f, 1});
  for (int row = 0; row < kRows; ++row) {
    const float top = static_cast<float>(kGridTop + row * kCellHeight);
    for (int column = 0; column < kColumns; ++column) {
      const float left = static_cast<float>(kGridLeft + column * kCellWidth);
      if (look.cell_backgrounds) {
        fill(layer, left, top, left + kCellWidth, top + kCellHeight, cell_colour(row, column));
      }
      if (!look.glyphs) continue;
      const int index = row * kColumns + column;
      // The test for 0 comes first and keeps the remainder from dividing by zero. With 40, the
      // cells at index 39, 79 and so on match: 48 of the 1920.
      const bool colour = look.colour_glyph_every > 0 &&
                          index % look.colour_glyph_every == look.colour_glyph_every - 1;
      Quad glyph = layer.allocate(1);
      place(glyph, left, top, left + kCellWidth, top + kCellHeight);
      if (colour) {
        glyph.set_texture(sprites.colour.texture_coords());
        glyph.set_fg_color({0, 0, 0, 1});
        glyph.set_has_color(gui::render::kIsColorEmoji);
      } else {
        // A row of 80 cells is a multiple of the 8 letter shapes, so a column has the same shape
        // in every row.
        const auto shape = static_cast<std::size_t>(index) % sprites.letters.size();
        glyph.set_texture(sprites.letters[shape].texture_coords());
        glyph.set_fg_color(text_colour(row));
        glyph.set_has_color(gui::render::kIsGlyph);
      }
    }
  }
}

}  // namespace gl_frame
