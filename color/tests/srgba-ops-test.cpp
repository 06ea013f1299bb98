#include <gtest/gtest.h>

#include "color/srgba.h"

namespace color {
namespace {

// A colour of the given HSL lightness with some hue, for the lightness rules.
SrgbaTuple with_lightness(double l) { return SrgbaTuple::from_hsla(200, 0.5, l, 1); }

TEST(ColorHsl, WorkedValues) {
  Hsla orange = SrgbaTuple{1, 0.5f, 0, 1}.to_hsla();
  EXPECT_NEAR(orange[0], 30, 1e-4);
  EXPECT_NEAR(orange[1], 1, 1e-6);
  EXPECT_NEAR(orange[2], 0.5, 1e-6);
  EXPECT_EQ(orange[3], 1);
  // Blue is the maximum: hue 240; negative hues wrap.
  EXPECT_NEAR(SrgbaTuple(0, 0, 1, 1).to_hsla()[0], 240, 1e-9);
  EXPECT_NEAR(SrgbaTuple(1, 0, 0.5f, 1).to_hsla()[0], 330, 1e-4);
  // Grey: hue and saturation 0.
  Hsla grey = SrgbaTuple{0.4f, 0.4f, 0.4f, 0.5f}.to_hsla();
  EXPECT_EQ(grey[0], 0);
  EXPECT_EQ(grey[1], 0);
  EXPECT_EQ(grey[3], 0.5);
  // from_hsla wraps the hue and clamps the rest.
  EXPECT_EQ(SrgbaTuple::from_hsla(-240, 2, 0.5, 3), (SrgbaTuple{0, 1, 0, 1}));
  EXPECT_EQ(SrgbaTuple::from_hsla(0, 1, 0.5, 1), (SrgbaTuple{1, 0, 0, 1}));
}

TEST(ColorLightness, RelativeAndFixed) {
  const SrgbaTuple c = with_lightness(0.2);
  EXPECT_NEAR(c.lighten(0.5).to_hsla()[2], 0.6, 1e-6);
  EXPECT_NEAR(c.lighten(-0.5).to_hsla()[2], 0.1, 1e-6);
  EXPECT_NEAR(c.lighten_fixed(-1).to_hsla()[2], 0, 1e-6);
  EXPECT_NEAR(c.lighten_fixed(0.3).to_hsla()[2], 0.5, 1e-6);
  EXPECT_NEAR(c.lighten_fixed(5).to_hsla()[2], 1, 1e-6);
}

TEST(ColorSaturation, RelativeAndFixed) {
  const SrgbaTuple c = SrgbaTuple::from_hsla(120, 0.2, 0.5, 1);
  EXPECT_NEAR(c.saturate(0.5).to_hsla()[1], 0.6, 1e-6);
  EXPECT_NEAR(c.saturate(-0.5).to_hsla()[1], 0.1, 1e-6);
  EXPECT_NEAR(c.saturate_fixed(-1).to_hsla()[1], 0, 1e-6);
}

TEST(ColorHue, Rotations) {
  const SrgbaTuple red{1, 0, 0, 1};
  EXPECT_EQ(red.complement(), (SrgbaTuple{0, 1, 1, 1}));
  auto triad = red.triad();
  EXPECT_EQ(triad[0], (SrgbaTuple{0, 1, 0, 1}));
  EXPECT_EQ(triad[1], (SrgbaTuple{0, 0, 1, 1}));
  auto square = red.square();
  EXPECT_NEAR(square[0].to_hsla()[0], 90, 1e-4);
  EXPECT_NEAR(square[1].to_hsla()[0], 270, 1e-4);
  EXPECT_NEAR(square[2].to_hsla()[0], 180, 1e-4);
  EXPECT_NEAR(red.adjust_hue_fixed(-30).to_hsla()[0], 330, 1e-4);
}

TEST(ColorHue, RybWheel) {
  const SrgbaTuple red{1, 0, 0, 1};
  // RYB hue 180 lies on the segment 165..218, which maps back to 120..180.
  EXPECT_NEAR(red.complement_ryb().to_hsla()[0], 120 + (180 - 165) * 60.0 / 53.0, 1e-3);
  // HSL 35 is RYB 60; +62 gives RYB 122, which is HSL 60.
  const SrgbaTuple c = SrgbaTuple::from_hsla(35, 1, 0.5, 1);
  EXPECT_NEAR(c.adjust_hue_fixed_ryb(62).to_hsla()[0], 60, 1e-3);
  // Wrapping below zero: RYB 0 - 30 = 330, which is HSL 300.
  EXPECT_NEAR(red.adjust_hue_fixed_ryb(-30).to_hsla()[0], 300, 1e-3);
  EXPECT_EQ(red.adjust_hue_fixed_ryb(0), red);
}

TEST(ColorContrast, Ratio) {
  const SrgbaTuple black{0, 0, 0, 1}, white{1, 1, 1, 1};
  EXPECT_FLOAT_EQ(black.contrast_ratio(white), 21.0f);
  EXPECT_FLOAT_EQ(white.contrast_ratio(black), 21.0f);
  EXPECT_FLOAT_EQ(white.contrast_ratio(white), 1.0f);
  // Alpha does not count.
  EXPECT_FLOAT_EQ(black.contrast_ratio(SrgbaTuple{1, 1, 1, 0}), 21.0f);
}

TEST(ColorLab, WorkedValues) {
  Laba white = SrgbaTuple{1, 1, 1, 0.5f}.to_laba();
  EXPECT_NEAR(white[0], 100, 0.01);
  EXPECT_NEAR(white[1], 0, 0.01);
  EXPECT_NEAR(white[2], 0, 0.01);
  EXPECT_EQ(white[3], 0.5);
  Laba red = SrgbaTuple{1, 0, 0, 1}.to_laba();
  EXPECT_NEAR(red[0], 53.24, 0.01);
  EXPECT_NEAR(red[1], 80.09, 0.01);
  EXPECT_NEAR(red[2], 67.20, 0.01);
  Laba black = SrgbaTuple{0, 0, 0, 1}.to_laba();
  EXPECT_NEAR(black[0], 0, 1e-4);
}

// Reference pairs published with the CIEDE2000 formula's test data.
TEST(ColorDeltaE, ReferencePairs) {
  struct Pair {
    Laba x, y;
    float expected;
  };
  const Pair pairs[] = {
      {{50, 2.6772, -79.7751, 1}, {50, 0, -82.7485, 1}, 2.0425f},
      {{50, 3.1571, -77.2803, 1}, {50, 0, -82.7485, 1}, 2.8615f},
      {{50, -1.3802, -84.2814, 1}, {50, 0, -82.7485, 1}, 1.0000f},
      {{50, 0, 0, 1}, {50, -1, 2, 1}, 2.3669f},
      {{50, 2.5, 0, 1}, {73, 25, -18, 1}, 27.1492f},
      {{50, 2.5, 0, 1}, {50, 3.1736, 0.5854, 1}, 1.0000f},
      {{60.2574, -34.0099, 36.2677, 1}, {60.4626, -34.1751, 39.4387, 1}, 1.2644f},
      {{22.7233, 20.0904, -46.694, 1}, {23.0331, 14.973, -42.5619, 1}, 2.0373f},
      {{90.8027, -2.0831, 1.441, 1}, {91.1528, -1.6435, 0.0447, 1}, 1.4441f},
      {{2.0776, 0.0795, -1.135, 1}, {0.9033, -0.0636, -0.5514, 1}, 0.9082f},
  };
  for (const Pair& p : pairs) {
    EXPECT_NEAR(ciede2000(p.x, p.y), p.expected, 2e-3);
    EXPECT_NEAR(ciede2000(p.y, p.x), p.expected, 2e-3);
  }
  const SrgbaTuple c{0.3f, 0.6f, 0.9f, 1};
  EXPECT_EQ(c.delta_e(c), 0.0f);
  EXPECT_NEAR(SrgbaTuple(0, 0, 0, 1).delta_e(SrgbaTuple{1, 1, 1, 1}), 100, 0.01);
}

}  // namespace
}  // namespace color
