// The metrics of the shaper's fonts: values from the sized face, the cache,
// scaled fonts, and the font that stands for the list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/log-targets.h"
#include "font/shape/harfbuzz-shaper.h"
#include "font/tests/font-test-support.h"
#include "test-support/capture-logger.h"

namespace font::shape {
namespace {

std::unique_ptr<HarfbuzzShaper> shaper_of(
    std::vector<std::pair<std::filesystem::path, double>> fonts) {
  std::vector<ParsedFont> parsed;
  for (const auto& [path, scale] : fonts) {
    auto font = test_fonts::parsed_font(path);
    EXPECT_TRUE(font.has_value()) << font.error().to_string();
    if (!font) return nullptr;
    if (scale != 1.0) font->scale = scale;
    parsed.push_back(std::move(*font));
  }
  auto shaper = HarfbuzzShaper::create(parsed);
  EXPECT_TRUE(shaper.has_value());
  return shaper ? std::move(*shaper) : nullptr;
}

const std::filesystem::path kMonoFont = test_fonts::jetbrains_mono("Regular");

std::size_t sizes_set(const std::vector<test_support::LogRecord>& records) {
  std::size_t count = 0;
  for (const auto& record : records) count += record.message.starts_with("set_char_size computing");
  return count;
}

// Worked out by hand from JetBrains Mono Regular's tables (fontTools):
// 1000 units per em, hhea ascent 1020 and descent -300, advance 600, post
// underline position -155 and thickness 50, OS/2 cap height 730. At 12 pt
// and 96 dpi the face has 16 pixels per em, 0.016 pixels per unit.
TEST(ShaperMetricsTest, MetricsComeFromTheSizedFace) {
  auto shaper = shaper_of({{kMonoFont, 1.0}});
  auto metrics = shaper->metrics_for_idx(0, 12.0, 96);
  ASSERT_TRUE(metrics.has_value()) << metrics.error().to_string();

  EXPECT_EQ(metrics->cell_width, 10.0);            // 9.6 pixels of advance, rounded up
  EXPECT_NEAR(metrics->cell_height, 21.12, 1e-4);  // (1020 + 300) units
  // -4.8 pixels; FreeType's scaled descender is floored to whole pixels.
  EXPECT_EQ(metrics->descender, -5.0);
  EXPECT_NEAR(metrics->underline_thickness, 0.8, 1e-4);
  // FreeType reports the centre of the line: -155 - 50 / 2 units.
  EXPECT_NEAR(metrics->underline_position, -2.88, 1e-4);
  // Measured from the rendered I, which lies within a pixel of the 11.68
  // pixels of the OS/2 table.
  ASSERT_TRUE(metrics->cap_height.has_value());
  EXPECT_NEAR(*metrics->cap_height, 11.68, 1.0);
  ASSERT_TRUE(metrics->cap_height_ratio.has_value());
  EXPECT_NEAR(*metrics->cap_height_ratio, *metrics->cap_height / 21.12, 1e-4);
  EXPECT_TRUE(metrics->is_scaled);
  EXPECT_EQ(metrics->presentation, cell::Presentation::Text);
  EXPECT_EQ(metrics->force_y_adjust, 0.0);
}

TEST(ShaperMetricsTest, RepeatedQueriesAreCached) {
  auto& logger = test_support::CaptureLogger::instance();
  auto shaper = shaper_of({{kMonoFont, 1.0}});
  logger.clear();
  const auto first = shaper->metrics_for_idx(0, 12.0, 96);
  const auto second = shaper->metrics_for_idx(0, 12.0, 96);
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(sizes_set(logger.records_for(kFtwrapLogTarget)), 1u);

  logger.clear();
  const auto other_dpi = shaper->metrics_for_idx(0, 12.0, 192);
  ASSERT_TRUE(other_dpi.has_value());
  EXPECT_EQ(sizes_set(logger.records_for(kFtwrapLogTarget)), 1u);
  EXPECT_NEAR(other_dpi->cell_height, 2 * first->cell_height, 1.0);
}

TEST(ShaperMetricsTest, ScaledFontsMoveBackOntoTheBaseline) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    double scale;
    double descender;
    double force_y_adjust;
  };
  // Scaled by 1.2 the face has 19.2 pixels per em: -300 units are -5.76
  // pixels, floored to -6, of which -6 / 1.2 = -5 belong to the unscaled
  // line, so the glyphs move up by one pixel. Terminus at 19.2 pixels takes
  // its 18-pixel strike (20 is as near and comes later), whose EBLC
  // descender is -3; bitmap strikes are never moved.
  const Case cases[] = {
      {"scaled outlines", kMonoFont, 1.2, -6.0, -1.0},
      {"unscaled", kMonoFont, 1.0, -5.0, 0.0},
      {"bitmap strike", test_fonts::kTerminus, 1.2, -3.0, 0.0},
  };
  for (const Case& c : cases) {
    auto shaper = shaper_of({{c.path, c.scale}});
    auto metrics = shaper->metrics_for_idx(0, 12.0, 96);
    ASSERT_TRUE(metrics.has_value()) << c.name << ": " << metrics.error().to_string();
    EXPECT_EQ(metrics->descender, c.descender) << c.name;
    EXPECT_EQ(metrics->force_y_adjust, c.force_y_adjust) << c.name;
  }
}

TEST(ShaperMetricsTest, ABitmapPrimaryFarFromTheSizeIsSkipped) {
  // Noto Color Emoji has one strike of 109 pixels; 10 points at 96 dpi asks
  // for 13.3.
  auto& logger = test_support::CaptureLogger::instance();
  auto shaper = shaper_of({{test_fonts::kNotoColorEmoji, 1.0}, {kMonoFont, 1.0}});
  logger.clear();
  auto metrics = shaper->metrics(10.0, 96);
  ASSERT_TRUE(metrics.has_value()) << metrics.error().to_string();
  EXPECT_EQ(*metrics, shaper->metrics_for_idx(1, 10.0, 96).value());
  EXPECT_EQ(metrics->presentation, cell::Presentation::Text);
  EXPECT_THAT(logger.records_for(kHarfbuzzShaperLogTarget),
              testing::Contains(testing::Field(&test_support::LogRecord::message,
                                               testing::StartsWith("skip idx 0 because diff="))));

  auto alone = shaper_of({{test_fonts::kNotoColorEmoji, 1.0}});
  logger.clear();
  auto crazy = alone->metrics(10.0, 96);
  ASSERT_TRUE(crazy.has_value()) << crazy.error().to_string();
  EXPECT_FALSE(crazy->is_scaled);
  EXPECT_EQ(crazy->presentation, cell::Presentation::Emoji);
  EXPECT_THAT(logger.records_for(kHarfbuzzShaperLogTarget),
              testing::Contains(testing::AllOf(
                  testing::Field(&test_support::LogRecord::level, logging::Level::Warn),
                  testing::Field(&test_support::LogRecord::message,
                                 testing::StartsWith("metrics: I wanted to skip idx 0 ")))));
}

TEST(ShaperMetricsTest, AFontNearTheSizeIsTaken) {
  auto shaper = shaper_of({{kMonoFont, 1.0}, {test_fonts::kNotoSansCjk, 1.0}});
  auto metrics = shaper->metrics(10.0, 96);
  ASSERT_TRUE(metrics.has_value());
  EXPECT_EQ(*metrics, shaper->metrics_for_idx(0, 10.0, 96).value());
  EXPECT_FALSE(shaper->is_loaded(1));
}

TEST(ShaperMetricsTest, AnIndexBeyondTheListIsAnError) {
  auto shaper = shaper_of({{kMonoFont, 1.0}});
  auto metrics = shaper->metrics_for_idx(5, 12.0, 96);
  ASSERT_FALSE(metrics.has_value());
  EXPECT_EQ(metrics.error().to_string(), "metrics_for_idx: there is no font with idx=5");
}

TEST(ShaperMetricsTest, MeasuringAnotherSizeDoesNotChangeShaping) {
  // Every glyph of a monospaced font advances the same; HarfBuzz caches the
  // advances it has seen, so the second run asks for a new glyph.
  auto shaper = shaper_of({{kMonoFont, 1.0}});
  const auto advance = [&](std::string_view text) {
    std::vector<char32_t> missing;
    auto glyphs = shaper->shape(text, 12.0, 96, missing, std::nullopt, bidi::Direction::LeftToRight,
                                std::nullopt, nullptr);
    return glyphs.value().at(0).x_advance;
  };
  const double before = advance("a");
  ASSERT_TRUE(shaper->metrics_for_idx(0, 24.0, 96).has_value());
  EXPECT_EQ(advance("b"), before);
}

}  // namespace
}  // namespace font::shape
