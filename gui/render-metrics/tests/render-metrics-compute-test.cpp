// The cell grid from a font's metrics, worked out by hand for a font of
// 7.8 × 17.3 pixels with descender -4.2, underline 1.2 thick at -1.5.

#include <gtest/gtest.h>

#include <cmath>

#include "gui/render-metrics/render-metrics-compute.h"

namespace gui::render_metrics {
namespace {

// Checks the arithmetic overload against hand-worked numbers, with no font loaded. The helpers
// build the input font, the stretch options and the expected record; the tests then vary one
// option at a time and compare whole records, single rows or the cell size. Most cases run at 96
// dpi on the same font, so a changed expectation points to the option under test.
font::shape::FontMetrics sample_font() {
  font::shape::FontMetrics font;
  font.cell_width = 7.8;
  font.cell_height = 17.3;
  font.descender = -4.2;
  font.underline_thickness = 1.2;
  font.underline_position = -1.5;
  return font;
}

// The three optional dimensions stay empty, so line placement comes from the font.
RenderMetricsOptions stretched(double line_height, double cell_width) {
  RenderMetricsOptions o;
  o.line_height = line_height;
  o.cell_width = cell_width;
  return o;
}

render::RenderMetrics metrics(double descender, std::int64_t row, std::int64_t plus_two,
                              std::int64_t underline, std::int64_t strike, std::int64_t width,
                              std::int64_t height) {
  render::RenderMetrics m;
  m.descender = descender;
  m.descender_row = row;
  m.descender_plus_two = plus_two;
  m.underline_height = underline;
  m.strike_row = strike;
  m.cell_size = {width, height};
  return m;
}

TEST(RenderMetricsTest, WholeRecordsForPlainAndStretchedLines) {
  struct Case {
    const char* name;
    RenderMetricsOptions options;
    render::RenderMetrics expected;
  };
  // In the plain case the underline row is 18 − 4.2 + 1.5 = 15.3, cut to 15, and the strike row is
  // half of 15.3, cut to 7.
  const Case cases[] = {
      // Ceilings of the font's own cell, no extra space.
      {"line_height 1", {}, metrics(-4.2, 15, 17, 1, 7, 8, 18)},
      // ceil(17.3 × 1.2) = 21; extra (21 − 18) / 2 = 1.5 moves the descender
      // and the underline row, not the strike row.
      {"line_height 1.2", stretched(1.2, 1), metrics(-5.7, 16, 18, 1, 9, 8, 21)},
      {"cell_width 1.5", stretched(1, 1.5), metrics(-4.2, 15, 17, 1, 7, 12, 18)},
  };
  for (const Case& c : cases) {
    const auto m = compute_render_metrics(sample_font(), c.options, 96);
    // The descender is the one fractional field and carries rounding error from the subtraction,
    // so it is compared with a tolerance. It is then overwritten in the copy, which lets the exact
    // comparison cover the integer fields.
    EXPECT_DOUBLE_EQ(m.descender, c.expected.descender) << c.name;
    auto got = m;
    got.descender = c.expected.descender;
    EXPECT_EQ(got, c.expected) << c.name << ": " << debug_string(m);
  }
}

TEST(RenderMetricsTest, ConfiguredLinePositionsAndThickness) {
  auto font = sample_font();
  {
    // 0.3 rounds to 0, and the minimum lifts it to one pixel.
    auto thin = font;
    thin.underline_thickness = 0.3;
    EXPECT_EQ(compute_render_metrics(thin, {}, 96).underline_height, 1);
  }
  {
    RenderMetricsOptions o;
    o.underline_thickness = config::Dimension::pixels(0);
    EXPECT_EQ(compute_render_metrics(font, o, 96).underline_height, 1);
    o.underline_thickness = config::Dimension::points(3);  // 3 × 96 / 72 = 4
    EXPECT_EQ(compute_render_metrics(font, o, 96).underline_height, 4);
  }
  {
    // Far below the cell: the second underline stays inside it.
    RenderMetricsOptions o;
    // The row is 18 − 4.2 + 20 = 33.8, cut to 33; the second is min(33 + 2, 18 − 1) = 17.
    o.underline_position = config::Dimension::pixels(-20);
    const auto m = compute_render_metrics(font, o, 96);
    EXPECT_EQ(m.descender_row, 33);
    EXPECT_EQ(m.descender_plus_two, 17);
  }
  {
    RenderMetricsOptions o;
    // Half of the 18 pixel cell height, not of the font's 17.3, which would floor to 8.
    o.strikethrough_position = config::Dimension::cells(0.5);
    EXPECT_EQ(compute_render_metrics(font, o, 96).strike_row, 9);
    o.strikethrough_position = config::Dimension::pixels(0);
    EXPECT_EQ(compute_render_metrics(font, o, 96).strike_row, 0);
  }
}

TEST(RenderMetricsTest, ACellIsNeverSmallerThanOnePixel) {
  // Zero, not-a-number and a negative stretch each have to end at the one-pixel minimum, while the
  // axis left at 1 keeps its usual 8 or 18 pixels.
  const double bad[] = {0.0, std::nan(""), -2.0};
  for (double v : bad) {
    const auto tall = compute_render_metrics(sample_font(), stretched(v, 1), 96);
    EXPECT_EQ(tall.cell_size, (render::CellPixelSize{8, 1})) << "line_height " << v;
    const auto wide = compute_render_metrics(sample_font(), stretched(1, v), 96);
    EXPECT_EQ(wide.cell_size, (render::CellPixelSize{1, 18})) << "cell_width " << v;
  }
}

}  // namespace
}  // namespace gui::render_metrics
