#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "color/srgba.h"

namespace color {
namespace {

struct PrintCase {
  SrgbaTuple color;
  std::string text;
  std::string x11;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.text; }

class ColorPrint : public testing::TestWithParam<PrintCase> {};

TEST_P(ColorPrint, TextForms) {
  const PrintCase& c = GetParam();
  EXPECT_EQ(c.color.to_string(), c.text);
  EXPECT_EQ(c.color.to_x11_16bit_rgb_string(), c.x11);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    ColorColours, ColorPrint,
    testing::Values(PrintCase{{1, 0.5f, 0, 1}, "#ff7f00", "rgb:ffff/7fff/0000"},
                    PrintCase{{1, 0.5f, 0, 0.5f}, "rgba(100% 50% 0% 50%)", "rgb:ffff/7fff/0000"},
                    PrintCase{{0, 0, 0, 0}, "rgba(0% 0% 0% 0%)", "rgb:0000/0000/0000"},
                    PrintCase{{2, -1, kNaN, 1}, "#ff0000", "rgb:ffff/0000/0000"},
                    PrintCase{{1.0f / 3, 0.1f, 0, 0.25f}, "rgba(33.333336% 10% 0% 25%)",
                              "rgb:5555/1999/0000"},
                    PrintCase{{0.5f, 0.5f, 0.5f, 2.0f}, "rgba(50% 50% 50% 200%)",
                              "rgb:7fff/7fff/7fff"}));

TEST(ColorPrint, RgbStringDropsAlpha) {
  EXPECT_EQ((SrgbaTuple{1, 0.5f, 0, 0.5f}).to_rgb_string(), "#ff7f00");
  EXPECT_EQ((SrgbaTuple{0, 0, 1, 0}).to_rgb_string(), "#0000ff");
}

TEST(ColorPrint, TextReadsBack) {
  for (SrgbaTuple c : {SrgbaTuple{1, 0, 0, 1}, SrgbaTuple{0.2f, 0.4f, 0.6f, 1},
                       SrgbaTuple{1, 0.5f, 0, 0.5f}, SrgbaTuple{0, 0, 0, 0}}) {
    auto back = SrgbaTuple::from_str(c.to_string());
    ASSERT_TRUE(back.has_value()) << c.to_string();
    EXPECT_NEAR(back->r, c.r, 1e-6) << c.to_string();
    EXPECT_NEAR(back->g, c.g, 1e-6);
    EXPECT_NEAR(back->b, c.b, 1e-6);
    EXPECT_NEAR(back->a, c.a, 1e-6);
  }
}

TEST(ColorPrint, DebugForm) {
  EXPECT_EQ((SrgbaTuple{1, 0.5f, 0, 1}).debug_string(), "SrgbaTuple(1.0, 0.5, 0.0, 1.0)");
}

TEST(ColorFormatFloat, ShortestWithoutExponent) {
  EXPECT_EQ(format_float_plain(50.0f), "50");
  EXPECT_EQ(format_float_plain(0.5f), "0.5");
  EXPECT_EQ(format_float_plain(0.1f), "0.1");
  EXPECT_EQ(format_float_plain(1e-7f), "0.0000001");
  EXPECT_EQ(format_float_plain(1e10f), "10000000000");
  EXPECT_EQ(format_float_plain(-2.5f), "-2.5");
  EXPECT_EQ(format_float_plain(-0.0f), "-0");
  EXPECT_EQ(format_float_plain(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(format_float_plain(kNaN), "NaN");
  EXPECT_EQ(format_float_debug(3.0f), "3.0");
  EXPECT_EQ(format_float_debug(0.25f), "0.25");
}

}  // namespace
}  // namespace color
