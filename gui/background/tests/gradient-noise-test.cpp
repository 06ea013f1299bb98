// A gradient's noise dithers it and nothing else: drawn with noise, each row
// of the window's gradient has the colour of the same row drawn without
// it, within what dithering moves, and no row breaks away from its
// neighbours.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "gui/background/background-layers.h"

namespace gui::background {
namespace {

using RowMeans = std::vector<std::array<double, 3>>;

// The mean colour of each row of the window's one background layer, the
// gradient of `window_background_gradient` as the GUI loads it.
RowMeans row_means(const config::Gradient& gradient) {
  config::Config config;
  config.window_background_gradient = gradient;
  const config::Config derived = config.compute_derived_defaults(std::nullopt, {});
  const auto layers = load_background_layers(derived, {1280, 800, 96}, {10, 20});
  RowMeans means;
  if (layers.size() != 1) {
    ADD_FAILURE() << layers.size() << " layers";
    return means;
  }
  auto locked = layers[0].source->data();
  const auto* still = locked->get_if<cell::Rgba8>();
  if (!still) {
    ADD_FAILURE() << "not a still image";
    return means;
  }
  for (std::uint32_t y = 0; y < still->height; ++y) {
    std::array<double, 3> sum{};
    for (std::uint32_t x = 0; x < still->width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * still->width + x) * 4;
      for (std::size_t c = 0; c < 3; ++c) sum[c] += still->data[at + c];
    }
    for (double& s : sum) s /= still->width;
    means.push_back(sum);
  }
  return means;
}

double channel_distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  double most = 0;
  for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a[c] - b[c]));
  return most;
}

config::Gradient rainbow(config::GradientOrientation orientation, std::size_t noise) {
  config::Gradient gradient;
  gradient.orientation = orientation;
  gradient.preset = config::GradientPreset::Rainbow;
  gradient.noise = noise;
  return gradient;
}

TEST(GradientNoise, DithersEachRowWithoutMovingIt) {
  // Levels of 255 that dithering may move a row's mean colour (most where
  // the gradient's ends clip the noise), and two neighbouring rows apart
  // more than without noise. The band of the fault was 20 to 30 off. The
  // noise is seeded afresh each run: a row's mean moves by up to about 5.
  constexpr double kRowTolerance = 6.0;
  constexpr double kEdgeTolerance = 8.0;
  const struct {
    const char* name;
    config::GradientOrientation orientation;
    double row_tolerance;
  } cases[] = {
      {"radial off centre", config::GradientOrientation::radial({1.25, 0.75, 0.75}), kRowTolerance},
      {"radial", config::GradientOrientation::radial({}), kRowTolerance},
      // The linear kinds' noise moves them by up to half its amount, alike
      // in every row.
      {"linear", config::GradientOrientation::linear({30.0}), 8.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RowMeans plain = row_means(rainbow(c.orientation, 0));
    const RowMeans dithered = row_means(rainbow(c.orientation, 64));
    ASSERT_EQ(plain.size(), dithered.size());
    double worst = 0;
    std::size_t worst_row = 0;
    for (std::size_t y = 0; y < plain.size(); ++y) {
      const double off = channel_distance(plain[y], dithered[y]);
      if (off > worst) {
        worst = off;
        worst_row = y;
      }
    }
    EXPECT_LE(worst, c.row_tolerance) << "row " << worst_row << " of " << plain.size();
    double steepest_plain = 0;
    double steepest_dithered = 0;
    for (std::size_t y = 1; y < plain.size(); ++y) {
      steepest_plain = std::max(steepest_plain, channel_distance(plain[y - 1], plain[y]));
      steepest_dithered =
          std::max(steepest_dithered, channel_distance(dithered[y - 1], dithered[y]));
    }
    EXPECT_LE(steepest_dithered, steepest_plain + kEdgeTolerance) << "a hard edge between rows";
  }
}

}  // namespace
}  // namespace gui::background
