/*
 * Checks how a cell's colour attributes turn into linear RGBA and how the sRGB transfer is
 * applied. The tests run against a made-up palette whose entries can all be told apart, and build
 * most expected values with to_linear, the same conversion the resolved colours are compared in.
 * Foreground rules are held in a table of cases, while backgrounds and the transfer function have
 * direct checks. The last test compares to_linear with plain numbers, so the others do not rest on
 * the conversion alone.
 */
#include "gui/line-clusters/cell-color.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/cell-colors/linear-color.h"

namespace gui::line_clusters {
namespace {

using cell::CellAttributes;
using cell::ColorAttribute;
using config::BoldBrightenMode;

term::ColorPalette palette() {
  term::ColorPalette p = term::ColorPalette::default_palette();
  // Each entry gets its own red value, i / 255, so a wrong index shows up as a wrong colour. The
  // pure green foreground and pure blue background match no entry.
  for (unsigned i = 0; i < 256; ++i) p.colors[i] = {static_cast<float>(i) / 255.0f, 0, 0, 1};
  p.foreground = {0, 1, 0, 1};
  p.background = {0, 0, 1, 1};
  return p;
}

color::LinearRgba entry(unsigned i) { return cell_colors::to_linear(palette().colors[i]); }

TEST(ResolveCellFgColor, Table) {
  CellAttributes bold;
  bold.set_intensity(cell::Intensity::Bold);
  CellAttributes bold_red = bold;
  // Used to ask for a default colour on a bold cell whose foreground is entry 3. The expected
  // result is entry 3 and not 11, so brightening does not apply on that path.
  bold_red.set_foreground(ColorAttribute::palette(3));
  config::TextStyle plain = config::TextStyle::default_style();
  config::TextStyle yellow = plain;
  yellow.foreground = config::RgbaColor{{1, 1, 0, 1}};

  struct Case {
    std::string name;
    CellAttributes attrs;
    // The colour to resolve is passed apart from the attributes, as an underline colour is, so the
    // two can differ.
    ColorAttribute color;
    BoldBrightenMode mode;
    const config::TextStyle* style;
    color::LinearRgba expected;
  };
  const std::vector<Case> cases = {
      {"bold 1 brightens", bold, ColorAttribute::palette(1), BoldBrightenMode::BrightAndBold,
       &plain, entry(9)},
      {"bright only too", bold, ColorAttribute::palette(1), BoldBrightenMode::BrightOnly, &plain,
       entry(9)},
      {"not when off", bold, ColorAttribute::palette(1), BoldBrightenMode::No, &plain, entry(1)},
      {"9 stays 9", bold, ColorAttribute::palette(9), BoldBrightenMode::BrightAndBold, &plain,
       entry(9)},
      {"normal weight", CellAttributes(), ColorAttribute::palette(1),
       BoldBrightenMode::BrightAndBold, &plain, entry(1)},
      {"true colour", bold,
       ColorAttribute::true_color_with_default_fallback({0.5f, 0.5f, 0.5f, 1}),
       BoldBrightenMode::BrightAndBold, &yellow,
       cell_colors::to_linear({0.5f, 0.5f, 0.5f, 1})},
      {"style replaces a default", CellAttributes(), ColorAttribute::default_color(),
       BoldBrightenMode::No, &yellow, cell_colors::to_linear({1, 1, 0, 1})},
      {"style leaves palette colours", CellAttributes(), ColorAttribute::palette(4),
       BoldBrightenMode::No, &yellow, entry(4)},
      {"default is the palette foreground", CellAttributes(), ColorAttribute::default_color(),
       BoldBrightenMode::No, &plain, cell_colors::to_linear({0, 1, 0, 1})},
      // A default underline colour falls to the cell's own foreground.
      {"own foreground", bold_red, ColorAttribute::default_color(),
       BoldBrightenMode::BrightAndBold, &plain, entry(3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_cell_fg_color(c.attrs, c.color, palette(), c.mode, *c.style), c.expected)
        << c.name;
  }
}

TEST(ResolveCellBgColor, PaletteTrueColourAndDefault) {
  EXPECT_EQ(resolve_cell_bg_color(ColorAttribute::palette(7), palette()), entry(7));
  EXPECT_EQ(resolve_cell_bg_color(ColorAttribute::default_color(), palette()),
            cell_colors::to_linear({0, 0, 1, 1}));
  // The direct red must win over the fallback, which would give entry 2.
  EXPECT_EQ(resolve_cell_bg_color(
                ColorAttribute::true_color_with_palette_fallback({1, 0, 0, 1}, 2), palette()),
            cell_colors::to_linear({1, 0, 0, 1}));
}

TEST(ToLinear, TransferFunction) {
  // The values cover both parts of the sRGB curve: 0.04045 is the end of the straight part,
  // divided by 12.92, and 0.5 lies on the power part, ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214041.
  // Alpha is not a colour channel and must come back unchanged.
  const color::LinearRgba c = cell_colors::to_linear({0.04045f, 0.5f, 1.0f, 0.25f});
  EXPECT_NEAR(c.r, 0.04045f / 12.92f, 1e-6);
  EXPECT_NEAR(c.g, 0.214041f, 1e-5);
  EXPECT_NEAR(c.b, 1.0f, 1e-6);
  EXPECT_EQ(c.a, 0.25f);
}

}  // namespace
}  // namespace gui::line_clusters
