// The shape cache over the fonts built into the program, with a glyph
// source that records what it is asked for: hits share one list, styles
// that differ only in colour are separate entries, built-in glyphs get a
// placeholder of one cell's advance, a glyph that fails to load caches
// nothing, and the lock glyph comes from the style's font.

#include "gui/shaping/cluster-shape.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gui/layer-options/layer-options.h"
#include "metrics/capturing-recorder.h"
#include "surface/line/line.h"
#include "test-support/capture-logger.h"
#include "test-support/log-level.h"

namespace gui::shaping {
namespace {

using glyph_cache::CachedGlyph;

class RecordingSource final : public GlyphSource {
 public:
  render::RenderResult<std::shared_ptr<const CachedGlyph>> load_glyph(
      const font::shape::GlyphInfo& info, const config::TextStyle&, bool followed_by_space,
      font::loaded::LoadedFont&, const render::RenderMetrics&, std::uint8_t) override {
    ++loads;
    last_followed_by_space.push_back(followed_by_space);
    if (fail) return std::unexpected(render::RenderError(errors::Error("atlas says no")));
    CachedGlyph g;
    g.x_advance = info.x_advance;
    return std::make_shared<const CachedGlyph>(g);
  }
  render::RenderResult<window::bitmaps::Sprite> decoration_sprite(bool, bool, cell::Underline, bool,
                                                                  const render::RenderMetrics&) override {
    return std::unexpected(render::RenderError(errors::Error("unused")));
  }
  render::RenderResult<window::bitmaps::Sprite> cursor_shape_sprite(surface::CursorShape,
                                                                    const render::RenderMetrics&,
                                                                    std::uint8_t) override {
    return std::unexpected(render::RenderError(errors::Error("unused")));
  }
  render::RenderResult<window::bitmaps::Sprite> cached_block(const custom_glyph::BlockKey&,
                                                             const render::RenderMetrics&) override {
    return std::unexpected(render::RenderError(errors::Error("unused")));
  }
  window::bitmaps::TextureRect white_block() override { return {}; }

  int loads = 0;
  bool fail = false;
  std::vector<bool> last_followed_by_space;
};

class ClusterShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.font_locator = config::FontLocatorSelection::ConfigDirsOnly;
    auto fonts = font::loaded::FontConfiguration::create(layer_options::font_stack_config_from(config_, 1), 96);
    ASSERT_TRUE(fonts) << fonts.error().to_string();
    fonts_.emplace(std::move(*fonts));
    cache_ = make_shape_cache(config_);
    metrics_.cell_size = {9, 18};
  }

  ShapeContext context() { return ShapeContext{*cache_, *fonts_, source_, metrics_, custom_, {}}; }

  static surface::CellCluster cluster_of(std::string_view text) {
    return surface::Line::from_text(text, cell::CellAttributes(), 0).cluster().front();
  }

  config::Config config_;
  std::optional<font::loaded::FontConfiguration> fonts_;
  std::unique_ptr<ShapeCache> cache_;
  RecordingSource source_;
  render::RenderMetrics metrics_;
  bool custom_ = true;
  std::shared_ptr<metrics::CapturingRecorder> recorder_ = std::make_shared<metrics::CapturingRecorder>();
  metrics::ScopedRecorder scope_{recorder_};
};

TEST_F(ClusterShapeTest, HitsShareTheListAndStylesByColourAreApart) {
  ShapeContext ctx = context();
  const config::TextStyle plain = config::TextStyle::default_style();
  config::TextStyle red = plain;
  red.foreground = config::RgbaColor{{1, 0, 0, 1}};

  auto first = cached_cluster_shape(ctx, plain, cluster_of("hello"));
  ASSERT_TRUE(first) << first.error().to_string();
  EXPECT_EQ((*first)->size(), 5u);
  auto again = cached_cluster_shape(ctx, plain, cluster_of("hello"));
  ASSERT_TRUE(again);
  EXPECT_EQ(first->get(), again->get());
  EXPECT_EQ(recorder_->counter_value("render.clusters_shaped"), 1u);

  auto other = cached_cluster_shape(ctx, red, cluster_of("hello"));
  ASSERT_TRUE(other);
  EXPECT_NE(first->get(), other->get());
  EXPECT_EQ(recorder_->counter_value("render.clusters_shaped"), 2u);
  EXPECT_EQ(cache_->len(), 2u);
  EXPECT_EQ(recorder_->histogram_samples("cached_cluster_shape").size(), 3u);
}

TEST_F(ClusterShapeTest, BuiltInGlyphsGetAPlaceholderOfOneCell) {
  ShapeContext ctx = context();
  auto shaped = cached_cluster_shape(ctx, config::TextStyle::default_style(), cluster_of("\u2500\u2502x"));
  ASSERT_TRUE(shaped) << shaped.error().to_string();
  ASSERT_EQ((*shaped)->size(), 3u);
  EXPECT_EQ(source_.loads, 1);  // only "x" is loaded from the font
  EXPECT_EQ((*shaped)->at(0).glyph->x_advance, 9.0);
  EXPECT_FALSE((*shaped)->at(0).glyph->texture);
  EXPECT_TRUE((*shaped)->at(0).block_key);

  // Off, the box-drawing characters are font glyphs like any other.
  custom_ = false;
  ShapeContext plain = context();
  cache_->clear();
  source_.loads = 0;
  ASSERT_TRUE(cached_cluster_shape(plain, config::TextStyle::default_style(), cluster_of("\u2500\u2502x")));
  EXPECT_EQ(source_.loads, 3);
}

// Only the built-in fonts are searched, and none has the sextant U+1FB00
// nor Devanagari KA: both are missing. While the built-in glyphs are on,
// the sextant is drawn built in and only KA is looked for in fallback
// fonts; while they are off, the sextant is looked for too.
TEST_F(ClusterShapeTest, FallbackLooksOnlyForWhatTheBuiltInGlyphsDoNotDraw) {
  test_support::LogLevelGuard level(logging::Level::Trace);
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  auto looked_for = [&](const std::string& characters) {
    const std::string message = "Looking for " + characters + " in fallback fonts";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      for (const auto& record : logger.records_for("corvane_font")) {
        if (record.message.starts_with("Looking for ")) {
          if (record.message == message) return true;
          ADD_FAILURE() << "fallback was asked for " << record.message;
          return false;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "no fallback request for " << characters;
    return false;
  };

  ShapeContext on = context();
  ASSERT_TRUE(cached_cluster_shape(on, config::TextStyle::default_style(),
                                   cluster_of("\U0001FB00\u0915")));
  EXPECT_TRUE(looked_for("\\u{915}"));

  // The font remembers what it asked for: only the sextant is new.
  logger.clear();
  custom_ = false;
  ShapeContext off = context();
  cache_->clear();
  ASSERT_TRUE(cached_cluster_shape(off, config::TextStyle::default_style(),
                                   cluster_of("\U0001FB00\u0915")));
  EXPECT_TRUE(looked_for("\\u{1fb00}"));
}

TEST_F(ClusterShapeTest, FollowedBySpaceOnlyWithinTheCluster) {
  ShapeContext ctx = context();
  // The line's first cluster is "a " (then "b"): the space's own load has
  // no glyph after it in the cluster, though the next cluster follows.
  const surface::CellCluster cluster = cluster_of("a b");
  ASSERT_EQ(cluster.text, "a ");
  ASSERT_TRUE(cached_cluster_shape(ctx, config::TextStyle::default_style(), cluster));
  EXPECT_EQ(source_.last_followed_by_space, (std::vector<bool>{true, false}));
}

TEST_F(ClusterShapeTest, AGlyphThatFailsToLoadCachesNothing) {
  ShapeContext ctx = context();
  source_.fail = true;
  auto failed = cached_cluster_shape(ctx, config::TextStyle::default_style(), cluster_of("abc"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "atlas says no");
  EXPECT_EQ(cache_->len(), 0u);
  source_.fail = false;
  EXPECT_TRUE(cached_cluster_shape(ctx, config::TextStyle::default_style(), cluster_of("abc")));
  EXPECT_EQ(recorder_->counter_value("render.clusters_shaped"), 2u);
}

TEST_F(ClusterShapeTest, LockGlyphIsTheFirstGlyphOfU_F023) {
  ShapeContext ctx = context();
  auto lock = resolve_lock_glyph(ctx, config::TextStyle::default_style(), cell::CellAttributes());
  ASSERT_TRUE(lock) << lock.error().to_string();
  EXPECT_GT((*lock)->x_advance, 0.0);
  EXPECT_EQ(cache_->len(), 1u);
}

}  // namespace
}  // namespace gui::shaping
