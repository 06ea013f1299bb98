/*
 * Builds the default colours from packed 24-bit RGB numbers and prints a palette for debugging.
 * The first call of default_palette fills a function-local static through build_default_palette,
 * and later calls only copy it. The indexed table is filled in three runs that together cover 0 to
 * 255: 16 basic colours, the cube and the greys.
 */
#include "term/terminal/color-palette.h"

#include <cstdint>

#include <fmt/format.h>

namespace term {

namespace {

color::SrgbaTuple rgb8(std::uint32_t rgb) {
  // Each byte maps to 0 to 1, so 0x33 becomes 51 / 255 = 0.2. Bits above the low 24 are ignored
  // and the result is opaque.
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
          1.0f};
}

ColorPalette build_default_palette() {
  // The sixteen basic colours, normal then bright.
  static constexpr std::uint32_t kBasic[16] = {
      0x000000, 0xcc3333, 0x33aa33, 0xc4a000, 0x3366cc, 0xaa44aa, 0x22aaaa, 0xcccccc,
      0x666666, 0xff5555, 0x55ee55, 0xffee55, 0x6699ff, 0xee77ee, 0x55eeee, 0xffffff,
  };
  ColorPalette p;
  for (int i = 0; i < 16; ++i) p.colors[static_cast<std::size_t>(i)] = rgb8(kBasic[i]);
  // The 6x6x6 colour cube.
  static constexpr std::uint32_t kLevels[6] = {0x00, 0x5f, 0x87, 0xaf, 0xd7, 0xff};
  for (std::uint32_t r = 0; r < 6; ++r) {
    for (std::uint32_t g = 0; g < 6; ++g) {
      for (std::uint32_t b = 0; b < 6; ++b) {
        // Blue varies fastest. Levels r=1, g=2, b=3 give 16 + 36 + 12 + 3 = 67, coloured 0x5f87af;
        // the last entry is 231, right before the greys.
        const std::size_t index = 16 + r * 36 + g * 6 + b;
        p.colors[index] = rgb8((kLevels[r] << 16) | (kLevels[g] << 8) | kLevels[b]);
      }
    }
  }
  // The grey ramp.
  for (std::uint32_t i = 0; i < 24; ++i) {
    // Runs from 8 to 238, so it fits in one byte and the shifts below cannot spill into a
    // neighbouring channel.
    const std::uint32_t level = 8 + i * 10;
    p.colors[232 + i] = rgb8((level << 16) | (level << 8) | level);
  }
  p.foreground = rgb8(0xcccccc);
  p.background = rgb8(0x000000);
  p.cursor_fg = rgb8(0x000000);
  p.cursor_bg = rgb8(0x66cc88);
  p.cursor_border = rgb8(0x66cc88);
  // Alpha is zero here and one half in the next colour, which rgb8 cannot express.
  p.selection_fg = color::SrgbaTuple{0, 0, 0, 0};
  p.selection_bg = color::SrgbaTuple{1.0f, 0.98f, 0.8f, 0.5f};
  p.scrollbar_thumb = rgb8(0x222222);
  p.split = rgb8(0x444444);
  return p;
}

}  // namespace

ColorPalette ColorPalette::default_palette() {
  static const ColorPalette palette = build_default_palette();
  return palette;
}

std::string ColorPalette::debug_string() const {
  // Arguments are matched to the placeholders by position, so both lists must keep the same order.
  // Doubled braces print as single ones.
  return fmt::format(
      "ColorPalette {{ colors: [suppressed], foreground: {}, background: {}, cursor_fg: {}, "
      "cursor_bg: {}, cursor_border: {}, selection_fg: {}, selection_bg: {}, scrollbar_thumb: {}, "
      "split: {} }}",
      foreground.debug_string(), background.debug_string(), cursor_fg.debug_string(),
      cursor_bg.debug_string(), cursor_border.debug_string(), selection_fg.debug_string(),
      selection_bg.debug_string(), scrollbar_thumb.debug_string(), split.debug_string());
}

}  // namespace term
