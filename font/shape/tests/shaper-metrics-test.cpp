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

const std::filesystem::path kMono = test_fonts::jetbrains_mono("Regular");

std::size_t sizes_set(const std::vector<test_support::LogRecord>& records) {
  std::size_t count = 0;
  for (const auto& record : records) count += record.message.starts_with("set_char_size computing");
  return count;
}

TEST(ShaperMetricsTest, MetricsComeFromTheSizedFace) {
  auto shaper = shaper_of({{kMono, 1.0}});
  auto metrics = shaper->metrics_for_idx(0, 12.0, 96);
  ASSERT_TRUE(metrics.has_value()) << metrics.error().to_string();

  auto face = test_fonts::open_face(kMono);
  ASSERT_TRUE(face.has_value());
  auto selected = face->set_font_size(12.0, 96);
  ASSERT_TRUE(selected.has_value());
  const FT_Face ft = face->get();
  const double y_scale = ft->size->metrics.y_scale / 65536.0;
  EXPECT_EQ(metrics->cell_width, selected->width);
  EXPECT_EQ(metrics->cell_height, selected->height);
  EXPECT_EQ(metrics->cap_height, selected->cap_height);
  EXPECT_EQ(metrics->cap_height_ratio, selected->cap_height_ratio);
  EXPECT_EQ(metrics->descender, ft->size->metrics.descender / 64.0);
  EXPECT_EQ(metrics->underline_thickness, ft->underline_thickness * y_scale / 64.0);
  EXPECT_EQ(metrics->underline_position, ft->underline_position * y_scale / 64.0);
  EXPECT_TRUE(metrics->is_scaled);
  EXPECT_EQ(metrics->presentation, cell::Presentation::Text);
  EXPECT_EQ(metrics->force_y_adjust, 0.0);
  EXPECT_LT(metrics->descender, 0.0);
}

TEST(ShaperMetricsTest, RepeatedQueriesAreCached) {
  auto& logger = test_support::CaptureLogger::instance();
  auto shaper = shaper_of({{kMono, 1.0}});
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
    bool adjusted;
  };
  const Case cases[] = {
      {"scaled outlines", kMono, 1.2, true},
      {"unscaled", kMono, 1.0, false},
      {"bitmap strike", test_fonts::kTerminus, 1.2, false},
  };
  for (const Case& c : cases) {
    auto shaper = shaper_of({{c.path, c.scale}});
    auto metrics = shaper->metrics_for_idx(0, 12.0, 96);
    ASSERT_TRUE(metrics.has_value()) << c.name << ": " << metrics.error().to_string();
    const double expected = c.adjusted ? metrics->descender - metrics->descender / c.scale : 0.0;
    EXPECT_EQ(metrics->force_y_adjust, expected) << c.name;
    if (c.adjusted) {
      EXPECT_NE(expected, 0.0) << c.name;
    }
  }
}

TEST(ShaperMetricsTest, ABitmapPrimaryFarFromTheSizeIsSkipped) {
  // Noto Color Emoji has one strike of 109 pixels; 10 points at 96 dpi asks
  // for 13.3.
  auto& logger = test_support::CaptureLogger::instance();
  auto shaper = shaper_of({{test_fonts::kNotoColorEmoji, 1.0}, {kMono, 1.0}});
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
  auto shaper = shaper_of({{kMono, 1.0}, {test_fonts::kNotoSansCjk, 1.0}});
  auto metrics = shaper->metrics(10.0, 96);
  ASSERT_TRUE(metrics.has_value());
  EXPECT_EQ(*metrics, shaper->metrics_for_idx(0, 10.0, 96).value());
  EXPECT_FALSE(shaper->is_loaded(1));
}

TEST(ShaperMetricsTest, AnIndexBeyondTheListIsAnError) {
  auto shaper = shaper_of({{kMono, 1.0}});
  auto metrics = shaper->metrics_for_idx(5, 12.0, 96);
  ASSERT_FALSE(metrics.has_value());
  EXPECT_EQ(metrics.error().to_string(), "metrics_for_idx: there is no font with idx=5");
}

TEST(ShaperMetricsTest, MeasuringAnotherSizeDoesNotChangeShaping) {
  // Every glyph of a monospaced font advances the same; HarfBuzz caches the
  // advances it has seen, so the second run asks for a new glyph.
  auto shaper = shaper_of({{kMono, 1.0}});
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
