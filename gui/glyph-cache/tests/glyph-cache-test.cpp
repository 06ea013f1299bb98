/*
 * Runs the glyph cache against the real default font on an offscreen atlas. The fixture loads the
 * font and installs a metrics recorder before each test, which then shapes a short text, loads its
 * first glyph into a cache of its own and looks at the returned glyph, the entry count and the
 * recorded hits. Where the font does not load, the fixture's tests are skipped; the frame duration
 * test needs no font.
 */
#include "gui/glyph-cache/glyph-cache.h"

#include <memory>

#include <gtest/gtest.h>

#include "metrics/capturing-recorder.h"
#include "test-support/capture-logger.h"

namespace gui::glyph_cache {
namespace {

using font::loaded::FontConfiguration;
using font::loaded::FontStackConfig;

struct Fixture {
  std::shared_ptr<FontConfiguration> fonts;
  std::shared_ptr<font::loaded::LoadedFont> font;
  render::RenderMetrics metrics;
};

// Gives nothing if either the configuration or its default font fails to load, so that the caller
// can skip. Only the cell size is filled in; the other render metrics keep their defaults.
std::optional<Fixture> default_font() {
  auto fonts = FontConfiguration::create(std::make_shared<FontStackConfig>(), 96);
  if (!fonts) return std::nullopt;
  Fixture made{std::make_shared<FontConfiguration>(std::move(*fonts)), nullptr, {}};
  auto font = made.fonts->default_font();
  if (!font) return std::nullopt;
  made.font = *font;
  // The casts drop any fraction, as the cell is measured in whole pixels.
  made.metrics.cell_size = {static_cast<std::int64_t>(made.font->metrics().cell_width),
                            static_cast<std::int64_t>(made.font->metrics().cell_height)};
  return made;
}

// Returns the first glyph only, so the text should shape to one. A failure is recorded with
// EXPECT, because ASSERT cannot be used in a function that returns a value, and an empty glyph
// lets the caller go on.
font::shape::GlyphInfo shaped(font::loaded::LoadedFont& font, std::string_view text) {
  auto glyphs = font.blocking_shape(text, std::nullopt, bidi::Direction::LeftToRight, std::nullopt, nullptr);
  EXPECT_TRUE(glyphs.has_value() && !glyphs->empty());
  return glyphs && !glyphs->empty() ? glyphs->front() : font::shape::GlyphInfo{};
}

class GlyphCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = default_font();
    // The skip leaves SetUp at once and the test body is not run, so the tests may use the font
    // without checking it.
    if (!made) GTEST_SKIP() << "the default font did not load";
    fixture_ = std::move(*made);
    recorder_ = std::make_shared<metrics::CapturingRecorder>();
    scope_.emplace(recorder_);
  }

  GlyphCache cache(std::size_t side = 256) {
    return GlyphCache::new_offscreen(fixture_.fonts, std::make_shared<config::Config>(), side);
  }

  Fixture fixture_;
  std::shared_ptr<metrics::CapturingRecorder> recorder_;
  // Declared after the recorder, so it is destroyed first, while the recorder member still holds
  // its reference.
  std::optional<metrics::ScopedRecorder> scope_;
};

TEST_F(GlyphCacheTest, TheSameGlyphTwiceIsOneSharedGlyphAndOneHit) {
  GlyphCache glyphs = cache();
  const auto info = shaped(*fixture_.font, "A");
  const auto style = config::TextStyle::default_style();
  auto first = glyphs.load_glyph(info, style, false, *fixture_.font, fixture_.metrics, 1);
  ASSERT_TRUE(first.has_value()) << first.error().to_string();
  auto second = glyphs.load_glyph(info, style, false, *fixture_.font, fixture_.metrics, 1);
  ASSERT_TRUE(second.has_value());
  // The pointers are compared, not the contents: both callers must share one glyph object.
  EXPECT_EQ(first->get(), second->get());
  ASSERT_TRUE((*first)->texture.has_value());
  EXPECT_EQ((*first)->scale, 1.0);
  EXPECT_EQ(glyphs.glyph_count(), 1u);
  // The first load records the miss and the second the hit, one sample each.
  EXPECT_EQ(recorder_->histogram_samples("glyph_cache.glyph_cache.hit.rate").size(), 1u);
  EXPECT_EQ(recorder_->histogram_samples("glyph_cache.glyph_cache.miss.rate").size(), 1u);
}

TEST_F(GlyphCacheTest, CellSizeCellCountAndAFollowingSpaceAreEachAnotherKey) {
  GlyphCache glyphs = cache();
  const auto info = shaped(*fixture_.font, "A");
  const auto style = config::TextStyle::default_style();
  render::RenderMetrics bigger = fixture_.metrics;
  // Only the height differs, which is enough to make another key.
  bigger.cell_size.height += 4;
  ASSERT_TRUE(glyphs.load_glyph(info, style, false, *fixture_.font, fixture_.metrics, 1).has_value());
  ASSERT_TRUE(glyphs.load_glyph(info, style, false, *fixture_.font, bigger, 1).has_value());
  ASSERT_TRUE(glyphs.load_glyph(info, style, false, *fixture_.font, fixture_.metrics, 2).has_value());
  ASSERT_TRUE(glyphs.load_glyph(info, style, true, *fixture_.font, fixture_.metrics, 1).has_value());
  // Each load changes one field against the first, so four loads leave four entries and no hit.
  EXPECT_EQ(glyphs.glyph_count(), 4u);
  EXPECT_EQ(recorder_->histogram_samples("glyph_cache.glyph_cache.hit.rate").size(), 0u);
}

TEST_F(GlyphCacheTest, ASpaceHasNoSpriteAndKeepsTheShapersAdvance) {
  GlyphCache glyphs = cache();
  const auto info = shaped(*fixture_.font, " ");
  auto space = glyphs.load_glyph(info, config::TextStyle::default_style(), false, *fixture_.font,
                                 fixture_.metrics, 1);
  ASSERT_TRUE(space.has_value());
  EXPECT_FALSE((*space)->texture.has_value());
  // A glyph without a bitmap must still move the pen, so the advance comes from the shaping
  // result.
  EXPECT_EQ((*space)->x_advance, info.x_advance);
  EXPECT_EQ((*space)->scale, 1.0);
}

TEST_F(GlyphCacheTest, AFullAtlasIsReturnedAndNothingIsCached) {
  // A side of 8 pixels is too small for the letter at the default font size.
  GlyphCache glyphs = cache(8);
  const auto info = shaped(*fixture_.font, "W");
  auto full = glyphs.load_glyph(info, config::TextStyle::default_style(), false, *fixture_.font,
                                fixture_.metrics, 1);
  ASSERT_FALSE(full.has_value());
  ASSERT_TRUE(full.error().out_of_texture_space().has_value());
  EXPECT_EQ(full.error().out_of_texture_space()->current_size, 8u);
  // The suggested side must be at least double the current one; a missing suggestion counts as 0
  // and fails.
  EXPECT_GE(full.error().out_of_texture_space()->size.value_or(0), 16u);
  EXPECT_EQ(glyphs.glyph_count(), 0u);
}

TEST_F(GlyphCacheTest, ARasterizerErrorIsLoggedOnceAndCachedAsTheBlankGlyph) {
  auto& logger = test_support::CaptureLogger::instance();
  // The logger is shared by the whole process, so records of earlier tests are cleared before
  // counting.
  logger.clear();
  GlyphCache glyphs = cache();
  font::shape::GlyphInfo info = shaped(*fixture_.font, "A");
  info.glyph_pos = 0xfffffff0u;  // no such glyph
  const auto style = config::TextStyle::default_style();
  auto first = glyphs.load_glyph(info, style, false, *fixture_.font, fixture_.metrics, 1);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE((*first)->texture.has_value());
  // Unlike the space, the blank glyph does not keep the shaper's advance.
  EXPECT_EQ((*first)->x_advance, 0.0);
  auto second = glyphs.load_glyph(info, style, false, *fixture_.font, fixture_.metrics, 1);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(first->get(), second->get());
  const auto records = logger.records_for("tondrel_tty_gui::glyphcache");
  std::size_t failures = 0;
  for (const auto& record : records) {
    // Only the fixed start of the message is matched, since the error text after it may vary.
    if (record.message.starts_with("load_glyph failed; using blank instead. Error: ")) ++failures;
  }
  // The second load finds the cached blank glyph, so the rasterizer is not asked again and nothing
  // more is logged.
  EXPECT_EQ(failures, 1u);
}

TEST_F(GlyphCacheTest, AConfigurationChangeShrinksTheImageCacheAndForgetsCursorSprites) {
  GlyphCache glyphs = cache();
  // Five distinct hashes make five entries; null images will do, as only their number is checked.
  for (std::uint8_t i = 0; i < 5; ++i) glyphs.image_cache().put(ImageHash{i}, nullptr);
  glyphs.custom_sprites().cursor_sprites.emplace(CursorSpriteKey{2, 1}, window::bitmaps::Sprite{});
  glyphs.custom_sprites().decoration_sprites.emplace(DecorationSpriteKey{8, 16, 1}, window::bitmaps::Sprite{});
  auto smaller = std::make_shared<config::Config>();
  smaller->glyph_cache_image_cache_size = 3;
  glyphs.config_changed(smaller);
  // The new limit takes effect at once, putting out two of the five entries. Decoration sprites
  // survive the change, while cursor sprites do not.
  EXPECT_EQ(glyphs.image_cache().len(), 3u);
  EXPECT_TRUE(glyphs.custom_sprites().cursor_sprites.empty());
  EXPECT_EQ(glyphs.custom_sprites().decoration_sprites.size(), 1u);
}

// The division drops the fraction: 1000 / 60 gives 16, and 1000 / 1001 gives 0, which means no
// minimum at all.
TEST(MinFrameDuration, IsAThousandMillisecondsOverMaxFpsWithZeroCountedAsOne) {
  const struct {
    std::uint64_t fps;
    long ms;
  } cases[] = {{1, 1000}, {60, 16}, {1000, 1}, {1001, 0}, {0, 1000}};
  for (const auto& c : cases) EXPECT_EQ(min_frame_duration_for(c.fps).count(), c.ms) << c.fps;
}

}  // namespace
}  // namespace gui::glyph_cache
