/*
 * Checks the colour-space operations with values that can be worked out by hand, and the colour
 * difference with a table of reference pairs. Most adjustments are verified by converting the
 * result back with to_hsla, so those tests rely on both HSL directions agreeing. Exact comparisons
 * are used for pure colours and passed-through alphas, tolerances where rounding enters.
 */
#include <gtest/gtest.h>

#include "color/srgba.h"

namespace color {
namespace {

// A colour of the given HSL lightness with some hue, for the lightness rules.
SrgbaTuple with_lightness(double l) { return SrgbaTuple::from_hsla(200, 0.5, l, 1); }

TEST(ColorHsl, WorkedValues) {
  Hsla orange = SrgbaTuple{1, 0.5f, 0, 1}.to_hsla();
  // Red is the largest channel, so the hue is (0.5 - 0) / 1 sixths of a turn, times 60.
  EXPECT_NEAR(orange[0], 30, 1e-4);
  EXPECT_NEAR(orange[1], 1, 1e-6);
  EXPECT_NEAR(orange[2], 0.5, 1e-6);
  EXPECT_EQ(orange[3], 1);
  // Blue is the maximum: hue 240; negative hues wrap.
  EXPECT_NEAR(SrgbaTuple(0, 0, 1, 1).to_hsla()[0], 240, 1e-9);
  // (0 - 0.5) / 1 * 60 is -30, which wraps to 330.
  EXPECT_NEAR(SrgbaTuple(1, 0, 0.5f, 1).to_hsla()[0], 330, 1e-4);
  // Grey: hue and saturation 0.
  Hsla grey = SrgbaTuple{0.4f, 0.4f, 0.4f, 0.5f}.to_hsla();
  EXPECT_EQ(grey[0], 0);
  EXPECT_EQ(grey[1], 0);
  EXPECT_EQ(grey[3], 0.5);
  // from_hsla wraps the hue and clamps the rest.
  EXPECT_EQ(SrgbaTuple::from_hsla(-240, 2, 0.5, 3), (SrgbaTuple{0, 1, 0, 1}));
  // Hue 0 at full saturation and half lightness is pure red, so the conversion must hit 1 and 0
  // exactly.
  EXPECT_EQ(SrgbaTuple::from_hsla(0, 1, 0.5, 1), (SrgbaTuple{1, 0, 0, 1}));
}

TEST(ColorLightness, RelativeAndFixed) {
  const SrgbaTuple c = with_lightness(0.2);
  // Half of the room above 0.2 is 0.4, giving 0.6; half of the room below is 0.1, leaving 0.1.
  EXPECT_NEAR(c.lighten(0.5).to_hsla()[2], 0.6, 1e-6);
  EXPECT_NEAR(c.lighten(-0.5).to_hsla()[2], 0.1, 1e-6);
  // 0.2 - 1 is held at 0, and 0.2 + 5 further down is held at 1.
  EXPECT_NEAR(c.lighten_fixed(-1).to_hsla()[2], 0, 1e-6);
  EXPECT_NEAR(c.lighten_fixed(0.3).to_hsla()[2], 0.5, 1e-6);
  EXPECT_NEAR(c.lighten_fixed(5).to_hsla()[2], 1, 1e-6);
}

TEST(ColorSaturation, RelativeAndFixed) {
  // A lightness of 0.5 leaves the full saturation range open, so the value read back is not
  // blurred by channels near black or white.
  const SrgbaTuple c = SrgbaTuple::from_hsla(120, 0.2, 0.5, 1);
  EXPECT_NEAR(c.saturate(0.5).to_hsla()[1], 0.6, 1e-6);
  EXPECT_NEAR(c.saturate(-0.5).to_hsla()[1], 0.1, 1e-6);
  // 0.2 - 1 is held at 0, which makes the colour grey.
  EXPECT_NEAR(c.saturate_fixed(-1).to_hsla()[1], 0, 1e-6);
}

TEST(ColorHue, Rotations) {
  const SrgbaTuple red{1, 0, 0, 1};
  EXPECT_EQ(red.complement(), (SrgbaTuple{0, 1, 1, 1}));
  auto triad = red.triad();
  EXPECT_EQ(triad[0], (SrgbaTuple{0, 1, 0, 1}));
  // -120 wraps to 240, which is blue.
  EXPECT_EQ(triad[1], (SrgbaTuple{0, 0, 1, 1}));
  auto square = red.square();
  // The order of the array is part of the contract: 90, 270, then 180.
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
  // Both hues are breakpoints of the tables, so this checks that the segment starting at a
  // breakpoint is chosen and that its ends line up.
  EXPECT_NEAR(c.adjust_hue_fixed_ryb(62).to_hsla()[0], 60, 1e-3);
  // Wrapping below zero: RYB 0 - 30 = 330, which is HSL 300.
  EXPECT_NEAR(red.adjust_hue_fixed_ryb(-30).to_hsla()[0], 300, 1e-3);
  // With no rotation the two maps must cancel out and give back the same floats.
  EXPECT_EQ(red.adjust_hue_fixed_ryb(0), red);
}

TEST(ColorContrast, Ratio) {
  const SrgbaTuple black{0, 0, 0, 1}, white{1, 1, 1, 1};
  EXPECT_FLOAT_EQ(black.contrast_ratio(white), 21.0f);
  // Swapping the colours must not change the ratio.
  EXPECT_FLOAT_EQ(white.contrast_ratio(black), 21.0f);
  EXPECT_FLOAT_EQ(white.contrast_ratio(white), 1.0f);
  // Alpha does not count.
  EXPECT_FLOAT_EQ(black.contrast_ratio(SrgbaTuple{1, 1, 1, 0}), 21.0f);
}

TEST(ColorLab, WorkedValues) {
  Laba white = SrgbaTuple{1, 1, 1, 0.5f}.to_laba();
  // White has f(y) close to 1, so L is 116 - 16 = 100; the tolerance covers the rounded matrix
  // entries.
  EXPECT_NEAR(white[0], 100, 0.01);
  EXPECT_NEAR(white[1], 0, 0.01);
  EXPECT_NEAR(white[2], 0, 0.01);
  EXPECT_EQ(white[3], 0.5);
  Laba red = SrgbaTuple{1, 0, 0, 1}.to_laba();
  // Only the first matrix column counts for red: y is 0.2126, its cube root about 0.597, and 116 *
  // 0.597 - 16 is about 53.2.
  EXPECT_NEAR(red[0], 53.24, 0.01);
  EXPECT_NEAR(red[1], 80.09, 0.01);
  EXPECT_NEAR(red[2], 67.20, 0.01);
  Laba black = SrgbaTuple{0, 0, 0, 1}.to_laba();
  // Black takes the straight piece of f, where 116 * 16 / 116 - 16 cancels to 0 up to rounding.
  EXPECT_NEAR(black[0], 0, 1e-4);
}

// Reference pairs published with the CIEDE2000 formula's test data.
TEST(ColorDeltaE, ReferencePairs) {
  // Several groups aim at single branches of ciede2000. Pairs 1 to 6 are blues, where the cross
  // term counts. Pairs 7 and 8 contain a grey, so the hue difference stays 0. Pairs 9 to 15 have
  // hues about half a turn apart, where the mean hue flips sides: a change of 0.0001 between pairs
  // 10 and 11 moves the result from 7.1792 to 7.2195.
  struct Pair {
    Laba x, y;
    float expected;
  };
  // All 34 pairs, numbered as published (Sharma, Wu and Dalal, 2005).
  const Pair pairs[] = {
      {{50, 2.6772, -79.7751, 1}, {50, 0, -82.7485, 1}, 2.0425f},            // 1
      {{50, 3.1571, -77.2803, 1}, {50, 0, -82.7485, 1}, 2.8615f},            // 2
      {{50, 2.8361, -74.0200, 1}, {50, 0, -82.7485, 1}, 3.4412f},            // 3
      {{50, -1.3802, -84.2814, 1}, {50, 0, -82.7485, 1}, 1.0000f},           // 4
      {{50, -1.1848, -84.8006, 1}, {50, 0, -82.7485, 1}, 1.0000f},           // 5
      {{50, -0.9009, -85.5211, 1}, {50, 0, -82.7485, 1}, 1.0000f},           // 6
      {{50, 0, 0, 1}, {50, -1, 2, 1}, 2.3669f},                              // 7
      {{50, -1, 2, 1}, {50, 0, 0, 1}, 2.3669f},                              // 8
      {{50, 2.4900, -0.0010, 1}, {50, -2.4900, 0.0009, 1}, 7.1792f},         // 9
      {{50, 2.4900, -0.0010, 1}, {50, -2.4900, 0.0010, 1}, 7.1792f},         // 10
      {{50, 2.4900, -0.0010, 1}, {50, -2.4900, 0.0011, 1}, 7.2195f},         // 11
      {{50, 2.4900, -0.0010, 1}, {50, -2.4900, 0.0012, 1}, 7.2195f},         // 12
      {{50, -0.0010, 2.4900, 1}, {50, 0.0009, -2.4900, 1}, 4.8045f},         // 13
      {{50, -0.0010, 2.4900, 1}, {50, 0.0010, -2.4900, 1}, 4.8045f},         // 14
      {{50, -0.0010, 2.4900, 1}, {50, 0.0011, -2.4900, 1}, 4.7461f},         // 15
      {{50, 2.5, 0, 1}, {50, 0, -2.5, 1}, 4.3065f},                          // 16
      {{50, 2.5, 0, 1}, {73, 25, -18, 1}, 27.1492f},                         // 17
      {{50, 2.5, 0, 1}, {61, -5, 29, 1}, 22.8977f},                          // 18
      {{50, 2.5, 0, 1}, {56, -27, -3, 1}, 31.9030f},                         // 19
      {{50, 2.5, 0, 1}, {58, 24, 15, 1}, 19.4535f},                          // 20
      {{50, 2.5, 0, 1}, {50, 3.1736, 0.5854, 1}, 1.0000f},                   // 21
      {{50, 2.5, 0, 1}, {50, 3.2972, 0, 1}, 1.0000f},                        // 22
      {{50, 2.5, 0, 1}, {50, 1.8634, 0.5757, 1}, 1.0000f},                   // 23
      {{50, 2.5, 0, 1}, {50, 3.2592, 0.3350, 1}, 1.0000f},                   // 24
      {{60.2574, -34.0099, 36.2677, 1}, {60.4626, -34.1751, 39.4387, 1}, 1.2644f},  // 25
      {{63.0109, -31.0961, -5.8663, 1}, {62.8187, -29.7946, -4.0864, 1}, 1.2630f},  // 26
      {{61.2901, 3.7196, -5.3901, 1}, {61.4292, 2.2480, -4.9620, 1}, 1.8731f},      // 27
      {{35.0831, -44.1164, 3.7933, 1}, {35.0232, -40.0716, 1.5901, 1}, 1.8645f},    // 28
      {{22.7233, 20.0904, -46.694, 1}, {23.0331, 14.973, -42.5619, 1}, 2.0373f},    // 29
      {{36.4612, 47.8580, 18.3852, 1}, {36.2715, 50.5065, 21.2231, 1}, 1.4146f},    // 30
      {{90.8027, -2.0831, 1.441, 1}, {91.1528, -1.6435, 0.0447, 1}, 1.4441f},       // 31
      {{90.9257, -0.5406, -0.9208, 1}, {88.6381, -0.8985, -0.7239, 1}, 1.5381f},    // 32
      {{6.7747, -0.2908, -2.4247, 1}, {5.8714, -0.0985, -2.2286, 1}, 0.6377f},      // 33
      {{2.0776, 0.0795, -1.135, 1}, {0.9033, -0.0636, -0.5514, 1}, 0.9082f},        // 34
  };
  for (const Pair& p : pairs) {
    // The pair's number comes from its address, so the loop must bind by reference; a copy would
    // not lie inside the array.
    const auto number = &p - pairs + 1;
    EXPECT_NEAR(ciede2000(p.x, p.y), p.expected, 2e-3) << "pair " << number;
    // The difference must be the same in both directions, although the hue and lightness
    // differences change sign.
    EXPECT_NEAR(ciede2000(p.y, p.x), p.expected, 2e-3) << "pair " << number << ", swapped";
  }
  const SrgbaTuple c{0.3f, 0.6f, 0.9f, 1};
  // Equal inputs make all three difference terms exactly 0, so no tolerance is needed.
  EXPECT_EQ(c.delta_e(c), 0.0f);
  // The mean lightness is 50, where the lightness weight is 1, so the result is the plain
  // difference in L.
  EXPECT_NEAR(SrgbaTuple(0, 0, 0, 1).delta_e(SrgbaTuple{1, 1, 1, 1}), 100, 0.01);
}

}  // namespace
}  // namespace color
