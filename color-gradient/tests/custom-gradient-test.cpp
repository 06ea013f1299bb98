// Gradients through given colours: parsing, the three interpolations, the
// four blend spaces, and the segmented form.

#include <gtest/gtest.h>

#include <cmath>

#include "color-gradient/gradient.h"

namespace color_gradient {
namespace {

Gradient make(std::vector<std::string> colors, Interpolation interpolation = Interpolation::Linear,
              BlendMode blend = BlendMode::Rgb) {
  auto gradient = Gradient::custom(colors, interpolation, blend);
  EXPECT_TRUE(gradient) << gradient.error().to_string();
  return *gradient;
}

void expect_near(const Rgba& got, const Rgba& want, double tolerance, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
  EXPECT_NEAR(got.a, want.a, tolerance) << what;
}

TEST(CustomGradient, ColourTexts) {
  Gradient g = make({"#ff0000", "rgb(0, 0, 255)", "hsl(120, 100%, 50%)", "white"});
  expect_near(g.at(0), {1, 0, 0, 1}, 1e-9, "hex");
  expect_near(g.at(1.0 / 3), {0, 0, 1, 1}, 1e-9, "rgb()");
  expect_near(g.at(2.0 / 3), {0, 1, 0, 1}, 1e-9, "hsl()");
  expect_near(g.at(1), {1, 1, 1, 1}, 1e-9, "name");

  const std::vector<std::string> bad = {"red", "not-a-colour"};
  auto failed = Gradient::custom(bad, Interpolation::Linear, BlendMode::Rgb);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "invalid colour `not-a-colour` in the gradient");
  auto empty = Gradient::custom({}, Interpolation::Linear, BlendMode::Rgb);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().to_string(), "a gradient needs at least one colour");
}

TEST(CustomGradient, Interpolations) {
  // Every interpolation passes through the stops and stays within them for
  // a steady ramp; the splines differ from the straight line between them.
  const std::vector<std::string> stops = {"#000000", "#404040", "#ffffff"};
  for (Interpolation interpolation :
       {Interpolation::Linear, Interpolation::Basis, Interpolation::CatmullRom}) {
    Gradient g = make(stops, interpolation);
    expect_near(g.at(0), {0, 0, 0, 1}, 1e-9, "start");
    expect_near(g.at(1), {1, 1, 1, 1}, 1e-9, "end");
    double previous = -1;
    for (int i = 0; i <= 100; ++i) {
      double v = g.at(i / 100.0).r;
      EXPECT_GE(v, previous) << "monotone at " << i;
      previous = v;
    }
  }
  const double middle = 0x40 / 255.0;
  EXPECT_NEAR(make(stops, Interpolation::Linear).at(0.5).r, middle, 1e-9);
  EXPECT_NEAR(make(stops, Interpolation::CatmullRom).at(0.5).r, middle, 1e-9);
  // The B-spline smooths the middle stop: (v0 + 4 v1 + v2) / 6.
  EXPECT_NEAR(make(stops, Interpolation::Basis).at(0.5).r, (0 + 4 * middle + 1) / 6, 1e-9);
  EXPECT_NEAR(make(stops, Interpolation::Linear).at(0.25).r, middle / 2, 1e-9);
}

TEST(CustomGradient, BlendSpaces) {
  struct Case {
    BlendMode blend;
    Rgba middle;  // of black to white, or red to blue for Hsv
  };
  // Black to white: sRGB halves the encoded value; linear RGB halves the
  // light (0.5 linear is 0.735 encoded); Oklab halves the lightness.
  expect_near(make({"black", "white"}, Interpolation::Linear, BlendMode::Rgb).at(0.5),
              {0.5, 0.5, 0.5, 1}, 1e-9, "rgb");
  expect_near(make({"black", "white"}, Interpolation::Linear, BlendMode::LinearRgb).at(0.5),
              {0.7353569830524495, 0.7353569830524495, 0.7353569830524495, 1}, 1e-6, "linear rgb");
  expect_near(make({"black", "white"}, Interpolation::Linear, BlendMode::Oklab).at(0.5),
              {0.3883, 0.3883, 0.3883, 1}, 2e-3, "oklab");
  // Red to blue through HSV takes the short way round the hue circle, by
  // magenta; in sRGB the middle is a dark purple.
  expect_near(make({"red", "blue"}, Interpolation::Linear, BlendMode::Hsv).at(0.5), {1, 0, 1, 1},
              1e-9, "hsv");
  expect_near(make({"red", "blue"}, Interpolation::Linear, BlendMode::Rgb).at(0.5),
              {0.5, 0, 0.5, 1}, 1e-9, "rgb purple");
  // Red to green in HSV passes yellow.
  expect_near(make({"red", "lime"}, Interpolation::Linear, BlendMode::Hsv).at(0.5), {1, 1, 0, 1},
              1e-9, "hsv yellow");
  // Every space gives back the stops themselves.
  for (BlendMode blend : {BlendMode::Rgb, BlendMode::LinearRgb, BlendMode::Hsv, BlendMode::Oklab}) {
    Gradient g = make({"#336699", "rgba(255, 128, 0, 0.5)"}, Interpolation::Linear, blend);
    expect_near(g.at(0), {0.2, 0.4, 0.6, 1}, 1e-6, "first stop");
    expect_near(g.at(1), {1, 128 / 255.0, 0, 0.5}, 1e-6, "last stop");
  }
}

TEST(CustomGradient, SegmentedForm) {
  Gradient base = make({"black", "white"});
  Gradient bands = base.sharp(5, 0.0);
  // Five bands, colours taken at 0, 0.25, 0.5, 0.75 and 1.
  for (int band = 0; band < 5; ++band) {
    const double expected = band / 4.0;
    for (double within : {0.01, 0.1, 0.19}) {
      EXPECT_NEAR(bands.at(band / 5.0 + within).r, expected, 1e-9) << band << " " << within;
    }
  }
  EXPECT_NEAR(bands.at(1).r, 1.0, 1e-9);

  // With smoothness the borders blend over that share of a band.
  Gradient smooth = base.sharp(5, 0.5);
  EXPECT_NEAR(smooth.at(0.1).r, 0.0, 1e-9);         // a band's middle keeps its colour
  EXPECT_NEAR(smooth.at(0.2).r, 0.125, 1e-9);       // half way across the first border
  EXPECT_NEAR(smooth.at(0.2 - 0.05).r, 0.0, 1e-9);  // the blend zone's edges
  EXPECT_NEAR(smooth.at(0.2 + 0.05).r, 0.25, 1e-9);
  EXPECT_NEAR(base.sharp(0, 0.0).at(0.9).r, 0.5, 1e-9);  // one band: the middle colour
}

}  // namespace
}  // namespace color_gradient
