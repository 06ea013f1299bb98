/*
 * Checks the linear-light colour type against the sRGB formulas worked out in double precision,
 * and against SrgbaTuple where the two overlap. Bytes go in through the decoding side and come
 * back through the packed output, so the round trip covers both directions. The contrast cases
 * compute the expected lightness by hand and cube it to get the channel value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "color/linear-rgba.h"
#include "color/srgba.h"

namespace color {
namespace {

TEST(ColorLinear, BytesToLinear) {
  EXPECT_EQ(LinearRgba::with_srgba(0, 0, 0, 0), (LinearRgba{0, 0, 0, 0}));
  EXPECT_EQ(LinearRgba::with_srgba(255, 255, 255, 255), (LinearRgba{1, 1, 1, 1}));
  const LinearRgba mid = LinearRgba::with_srgba(128, 10, 0, 128);
  // 128 is on the power curve, while 10 / 255 is about 0.039, just under the 0.04045 limit, and so
  // takes the straight piece. Alpha is only divided by 255.
  EXPECT_NEAR(mid.r, std::pow((128 / 255.0 + 0.055) / 1.055, 2.4), 1e-6);
  EXPECT_NEAR(mid.g, 10 / 255.0 / 12.92, 1e-7);
  EXPECT_FLOAT_EQ(mid.a, 128 / 255.0f);
  EXPECT_EQ(LinearRgba::from_argb_u32(0x80ff0000u), LinearRgba::with_srgba(255, 0, 0, 128));
}

TEST(ColorLinear, SrgbLinearAgree) {
  const SrgbaTuple s{128 / 255.0f, 1, 0, 1};
  const SrgbaTuple lin = s.to_linear();
  const LinearRgba table = LinearRgba::with_srgba(128, 255, 0, 255);
  // The channels cover a middle value and both ends, so the computed and the byte-based decoding
  // are compared on each.
  EXPECT_FLOAT_EQ(lin.r, table.r);
  EXPECT_FLOAT_EQ(lin.g, table.g);
  EXPECT_FLOAT_EQ(lin.b, table.b);
}

// The fast conversion gives every sRGB byte back from its linear value.
TEST(ColorLinear, PackedRoundTripOfEveryByte) {
  for (unsigned i = 0; i < 256; ++i) {
    const auto b = static_cast<std::uint8_t>(i);
    // Green runs against the other channels and never equals them, as 255 - i and i always differ,
    // so a swap of green with another channel would show.
    const std::uint32_t packed = (i << 24) | (i << 16) | ((255 - i) << 8) | i;
    EXPECT_EQ(LinearRgba::with_srgba(b, static_cast<std::uint8_t>(255 - i), b, b).to_argb_u32(),
              (i << 24) | (i << 16) | ((255 - i) << 8) | i);
    EXPECT_EQ(LinearRgba::from_argb_u32(packed).to_argb_u32(), packed);
  }
}

TEST(ColorLinear, FastConversionMatchesFormula) {
  for (int i = 0; i <= 1000; ++i) {
    const double x = i / 1000.0;
    const double srgb = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
    // Rounding to a byte alone can be off by 0.5; the other 0.1 is the room left for the fast
    // conversion's own error.
    EXPECT_NEAR(linear_f32_to_srgb8(static_cast<float>(x)), srgb * 255, 0.6) << x;
  }
  EXPECT_EQ(linear_u8_to_srgb8(0), 0);
  EXPECT_EQ(linear_u8_to_srgb8(255), 255);
  EXPECT_NEAR(linear_u8_to_srgb8(128), 1.055 * std::pow(128 / 255.0, 1 / 2.4) * 255 - 0.055 * 255,
              0.6);
}

TEST(ColorLinear, OutOfRangeAndNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(linear_f32_to_srgb8(nan), 0);
  EXPECT_EQ(linear_f32_to_srgb8(-5), 0);
  EXPECT_EQ(linear_f32_to_srgb8(7), 255);
  // NaN becomes 0 in red as well as in alpha, 2 is held at ff and -1 at 0.
  EXPECT_EQ((LinearRgba{nan, 2, -1, nan}).to_argb_u32(), 0x0000ff00u);
  EXPECT_EQ((LinearRgba{0, 0, 0, 9}).to_argb_u32(), 0xff000000u);
}

TEST(ColorContrast, NothingToDo) {
  const LinearRgba white{1, 1, 1, 1}, black{0, 0, 0, 1};
  // Equal colours give nothing, although their ratio of 1 is below the 4.5 asked for. Against
  // black, white already exceeds it.
  EXPECT_FALSE(white.ensure_contrast_ratio(white, 4.5f).has_value());
  EXPECT_FALSE(white.ensure_contrast_ratio(black, 4.5f).has_value());
}

TEST(ColorContrast, LighterCandidate) {
  // Foreground slightly brighter than the background: the darker candidate
  // reaches the ratio, but the background is not the brighter one.
  const LinearRgba fg{0.2f, 0.2f, 0.2f, 0.5f}, bg{0.18f, 0.18f, 0.18f, 1};
  auto out = fg.ensure_contrast_ratio(bg, 4.5f);
  ASSERT_TRUE(out.has_value());
  // 0.23 * 4.5 - 0.05 = 0.985, whose cube is about 0.956. Alpha must come through unchanged.
  const float l = (0.18f + 0.05f) * 4.5f - 0.05f;
  EXPECT_NEAR(out->r, l * l * l, 1e-3);
  EXPECT_NEAR(out->g, l * l * l, 1e-3);
  EXPECT_NEAR(out->b, l * l * l, 1e-3);
  EXPECT_EQ(out->a, 0.5f);
}

TEST(ColorContrast, DarkerCandidate) {
  // Background brighter: the darker candidate reaches the ratio.
  const LinearRgba fg{0.3f, 0.3f, 0.3f, 1}, bg{0.5f, 0.5f, 0.5f, 1};
  auto out = fg.ensure_contrast_ratio(bg, 4.5f);
  ASSERT_TRUE(out.has_value());
  // 0.55 / 4.5 - 0.05 is about 0.072, whose cube is about 0.0004.
  const float l = (0.5f + 0.05f) / 4.5f - 0.05f;
  EXPECT_NEAR(out->r, l * l * l, 1e-4);
  // Neither reaches the ratio, but the darker one improves it.
  const LinearRgba fg2{0.1f, 0.1f, 0.1f, 1}, bg2{0.15f, 0.15f, 0.15f, 1};
  auto out2 = fg2.ensure_contrast_ratio(bg2, 4.5f);
  ASSERT_TRUE(out2.has_value());
  // Here 0.2 / 4.5 - 0.05 falls below zero, so the ratio is out of reach; the result expected is
  // 0.05 cubed.
  EXPECT_NEAR(out2->r, 0.05f * 0.05f * 0.05f, 1e-5);
}

}  // namespace
}  // namespace color
