// The fonts made ahead for a window: found only for the Config, generation
// and dpi they were made for, with the metrics the caller would have worked
// out itself and the rasterizers of the first frame's faces, and taken once.

#include <gtest/gtest.h>

#include "gui/layer-options/layer-options.h"
#include "gui/render-metrics/render-metrics-compute.h"
#include "gui/render-metrics/window-fonts-ahead.h"

namespace gui::render_metrics {
namespace {

constexpr std::uint32_t kAheadDpi = 96;

TEST(WindowFontsAheadTest, MetricsAreTheCallersOwnAndTheFontsAreTakenOnce) {
  const auto config = config::state::ConfigHandle::default_config();
  prepare_window_fonts(config, kAheadDpi);
  const auto* ahead = window_metrics_ahead(*config, config.generation, kAheadDpi);
  ASSERT_NE(ahead, nullptr);

  auto own = font::loaded::FontConfiguration::create(
      layer_options::font_stack_config_from(*config, config.generation), kAheadDpi);
  ASSERT_TRUE(own);
  auto expected = compute_render_metrics(*own, *config);
  ASSERT_TRUE(expected);
  EXPECT_EQ(ahead->cell_size.width, expected->cell_size.width);
  EXPECT_EQ(ahead->cell_size.height, expected->cell_size.height);

  auto taken = take_window_fonts_ahead(*config, config.generation, kAheadDpi);
  ASSERT_TRUE(taken);
  ASSERT_NE(taken->fonts, nullptr);
  EXPECT_EQ(taken->metrics.cell_size.height, expected->cell_size.height);
  // The first frame's glyphs find the faces they are drawn with at their size.
  auto font = taken->fonts->default_font();
  ASSERT_TRUE(font);
  EXPECT_EQ((*font)->rasterizer_count(), 1u);
  ASSERT_TRUE(config->enable_tab_bar && !config->hide_tab_bar_if_only_one_tab && config->use_fancy_tab_bar);
  auto title = taken->fonts->title_font();
  ASSERT_TRUE(title);
  EXPECT_EQ((*title)->rasterizer_count(), 1u);
  EXPECT_EQ(window_metrics_ahead(*config, config.generation, kAheadDpi), nullptr);
  EXPECT_FALSE(take_window_fonts_ahead(*config, config.generation, kAheadDpi));
}

TEST(WindowFontsAheadTest, AnotherConfigurationOrDpiFindsNothing) {
  const auto config = config::state::ConfigHandle::default_config();
  const auto other = config::state::ConfigHandle::default_config();
  struct Case {
    const char* name;
    const config::Config* config;
    std::uint64_t generation;
    std::uint32_t dpi;
  };
  const Case cases[] = {
      {"another Config", other.config.get(), config.generation, kAheadDpi},
      {"another generation", config.config.get(), config.generation + 1, kAheadDpi},
      {"another dpi", config.config.get(), config.generation, kAheadDpi * 2},
  };
  for (const Case& c : cases) {
    prepare_window_fonts(config, kAheadDpi);
    EXPECT_EQ(window_metrics_ahead(*c.config, c.generation, c.dpi), nullptr) << c.name;
    EXPECT_FALSE(take_window_fonts_ahead(*c.config, c.generation, c.dpi)) << c.name;
    // Still there for its own configuration.
    EXPECT_NE(window_metrics_ahead(*config, config.generation, kAheadDpi), nullptr) << c.name;
  }
  drop_window_fonts_ahead();
  EXPECT_EQ(window_metrics_ahead(*config, config.generation, kAheadDpi), nullptr);
}

}  // namespace
}  // namespace gui::render_metrics
