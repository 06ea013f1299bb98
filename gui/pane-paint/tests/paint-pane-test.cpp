// A pane fed by real byte streams through the terminal model and painted
// into quads on the CPU: an unchanged screen is replayed without shaping
// or rasterizing, a changed line is the only one rendered again, and the
// quads land where the cells are; whatever the caches keep, the quads are
// those of a painter that keeps nothing.

#include <cstring>

#include <gtest/gtest.h>

#include "gui/pane-paint/offscreen-painter.h"
#include "test-support/mux/terminal-pane.h"
#include "gui/render/memory-render-context.h"
#include "metrics/capturing-recorder.h"

namespace gui::pane_paint {
namespace {

struct Counts {
  std::uint64_t shaped;
  std::size_t harfbuzz;
  std::size_t rasterized;
  std::uint64_t lines;
};

class PaintPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fonts built into the program alone: the counts do not depend on
    // the machine's fonts.
    auto config = std::make_shared<config::Config>();
    config->font_locator = config::FontLocatorSelection::ConfigDirsOnly;
    auto painter = OffscreenPainter::create(std::make_shared<render::MemoryRenderContext>(), config,
                                            24, 80);
    ASSERT_TRUE(painter) << painter.error().to_string();
    painter_ = std::move(*painter);
    pane_ = test_support::TerminalPane::create(24, 80);
  }

  Counts paint() {
    recorder_->clear();
    auto painted = painter_->paint(pane_);
    EXPECT_TRUE(painted) << painted.error().to_string();
    return {recorder_->counter_value("render.clusters_shaped"),
            recorder_->histogram_samples("shape.harfbuzz").size(),
            recorder_->histogram_samples("glyph_cache.glyph_cache.miss.rate").size(),
            recorder_->counter_value("render.lines_rendered")};
  }

  // Lookups in the line-quad and line-state caches since the last clear.
  std::size_t lookups() const {
    std::size_t n = 0;
    for (const char* name : {"line_quad_cache.hit.rate", "line_quad_cache.miss.rate",
                             "line_state_cache.hit.rate", "line_state_cache.miss.rate"}) {
      n += recorder_->histogram_samples(name).size();
    }
    return n;
  }

  std::shared_ptr<metrics::CapturingRecorder> recorder_ = std::make_shared<metrics::CapturingRecorder>();
  metrics::ScopedRecorder scope_{recorder_};
  std::unique_ptr<OffscreenPainter> painter_;
  std::shared_ptr<test_support::TerminalPane> pane_;
};

TEST_F(PaintPaneTest, UnchangedScreenIsReplayedWithoutShaping) {
  pane_->feed("\x1b[1;31mred bold\x1b[0m plain \x1b[4munder\x1b[0m\r\n");
  for (int i = 0; i < 20; ++i) pane_->feed("line of text number " + std::to_string(i) + "\r\n");
  const Counts first = paint();
  EXPECT_GT(first.shaped, 0u);
  EXPECT_GT(first.rasterized, 0u);
  EXPECT_EQ(first.lines, 24u);

  const Counts again = paint();
  EXPECT_EQ(again.shaped, 0u);
  EXPECT_EQ(again.harfbuzz, 0u);
  EXPECT_EQ(again.rasterized, 0u);
  EXPECT_EQ(again.lines, 0u);
}

TEST_F(PaintPaneTest, ChangingOneLineReshapesOnlyThatLine) {
  for (int i = 0; i < 10; ++i) pane_->feed("row " + std::to_string(i) + "\r\n");
  pane_->feed("\x1b[24;1H");  // the cursor leaves the text
  paint();

  // Row 3 gets new text; the cursor goes back to the bottom row, so its
  // line and the edited one are the only ones rendered.
  pane_->feed("\x1b[4;1Hchanged text\x1b[24;1H");
  const Counts after = paint();
  EXPECT_EQ(after.lines, 1u);
  EXPECT_EQ(after.shaped, 2u);  // "changed" and "text": new words
  EXPECT_EQ(paint().lines, 0u);
}

TEST_F(PaintPaneTest, MovingTheCursorRendersTheOldAndTheNewCursorLine) {
  for (int i = 0; i < 5; ++i) pane_->feed("row " + std::to_string(i) + "\r\n");
  pane_->feed("\x1b[2;1H");
  paint();
  pane_->feed("\x1b[4;3H");
  const Counts after = paint();
  EXPECT_EQ(after.lines, 2u);
  EXPECT_EQ(after.shaped, 0u);  // same texts, other cursor
}

TEST_F(PaintPaneTest, OutputOnASelectedRowClearsTheSelection) {
  for (int i = 0; i < 6; ++i) pane_->feed("row " + std::to_string(i) + "\r\n");
  const selection::SelectionRange range{{selection::SelectionX::at(0), 1}, {selection::SelectionX::at(3), 2}};
  std::optional<mux::SequenceNo> cleared_at;
  auto clear = [&](mux::SequenceNo seqno) { cleared_at = seqno; };

  const mux::SequenceNo made_at = pane_->current_seqno();
  pane_->feed("\x1b[5;1Hbelow the selection");
  ASSERT_TRUE(painter_->paint(pane_, range, true, made_at, clear));
  EXPECT_FALSE(cleared_at);

  pane_->feed("\x1b[2;1Hover it");
  ASSERT_TRUE(painter_->paint(pane_, range, true, made_at, clear));
  EXPECT_EQ(cleared_at, pane_->current_seqno());
}

TEST_F(PaintPaneTest, ANewShapeEpochReshapesEverything) {
  pane_->feed("some text\r\n");
  paint();
  painter_->caches().shapes_stale();
  const Counts after = paint();
  EXPECT_EQ(after.lines, 24u);
  EXPECT_GT(after.shaped, 0u);
}

TEST_F(PaintPaneTest, RowsShownAgainAreReplayedWithoutACacheLookup) {
  for (int i = 0; i < 20; ++i) pane_->feed("row " + std::to_string(i) + "\r\n");
  pane_->feed("\x1b[24;1H");
  paint();
  const Counts again = paint();
  EXPECT_EQ(again.lines, 0u);
  EXPECT_EQ(lookups(), 0u);

  // The changed row alone is looked up (and missed) in the line-quad cache.
  pane_->feed("\x1b[4;1Hchanged\x1b[24;1H");
  const Counts after = paint();
  EXPECT_EQ(after.lines, 1u);
  EXPECT_EQ(lookups(), 1u);
}

// Two painters of one pane, one with the line caches and one whose caches
// keep nothing, which renders every row of every frame: after each change
// their quads must be the same.
class CachedQuadsTest : public PaintPaneTest {
 protected:
  void SetUp() override {
    PaintPaneTest::SetUp();
    auto config = std::make_shared<config::Config>();
    config->font_locator = config::FontLocatorSelection::ConfigDirsOnly;
    config->line_quad_cache_size = 0;
    config->line_to_ele_shape_cache_size = 0;
    auto painter = OffscreenPainter::create(std::make_shared<render::MemoryRenderContext>(), config, 24, 80);
    ASSERT_TRUE(painter) << painter.error().to_string();
    uncached_ = std::move(*painter);
  }

  static std::vector<std::vector<render::Vertex>> quads_of(OffscreenPainter& painter) {
    std::vector<std::vector<render::Vertex>> out;
    for (const auto& layer : painter.state().layers().layers()) {
      for (std::size_t s = 0; s < render::kSubLayerCount; ++s) {
        const auto written = layer->sub_layer(s).written();
        out.emplace_back(written.begin(), written.end());
      }
    }
    return out;
  }

  static bool same(const std::vector<std::vector<render::Vertex>>& a,
                   const std::vector<std::vector<render::Vertex>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].size() != b[i].size()) return false;
      if (!a[i].empty() && std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(render::Vertex)) != 0) {
        return false;
      }
    }
    return true;
  }

  std::unique_ptr<OffscreenPainter> uncached_;
};

TEST_F(CachedQuadsTest, EveryChangeOfWhatARowShowsIsPainted) {
  struct Step {
    const char* what;
    std::string bytes;
    std::optional<selection::SelectionRange> selection;
    bool new_shape_epoch;
  };
  const selection::SelectionRange rows_2_to_3{{selection::SelectionX::at(2), 1}, {selection::SelectionX::at(5), 2}};
  const std::vector<Step> steps{
      {"text in colours", "\x1b[2 q\x1b[1;31mred\x1b[0m plain \x1b[44mblue\x1b[0m\r\nsecond\r\nthird\r\n",
       std::nullopt, false},
      {"nothing", "", std::nullopt, false},
      {"one row's text", "\x1b[2;1Hchanged", std::nullopt, false},
      {"the cursor's place", "\x1b[6;4H", std::nullopt, false},
      {"the cursor's shape", "\x1b[6 q", std::nullopt, false},
      {"the cursor hidden", "\x1b[?25l", std::nullopt, false},
      {"the cursor shown", "\x1b[?25h", std::nullopt, false},
      {"a selection", "", rows_2_to_3, false},
      {"the same selection", "", rows_2_to_3, false},
      {"no selection", "", std::nullopt, false},
      {"reverse video", "\x1b[?5h", std::nullopt, false},
      {"normal video", "\x1b[?5l", std::nullopt, false},
      {"text written under reverse video", "\x1b[?5h\x1b[2J\x1b[HSAME LINE TEXT", std::nullopt,
       false},
      {"the same text under normal video", "\x1b[?5l\x1b[2J\x1b[HSAME LINE TEXT", std::nullopt,
       false},
      {"a scroll", "\x1b[24;1H\r\n\r\nafter the scroll", std::nullopt, false},
      {"new shapes", "", std::nullopt, true},
      {"an erased row", "\x1b[1;1H\x1b[2K", std::nullopt, false},
      {"a cleared screen", "\x1b[2J\x1b[H", std::nullopt, false},
      {"nothing again", "", std::nullopt, false},
  };
  for (const Step& step : steps) {
    pane_->feed(step.bytes);
    if (step.new_shape_epoch) painter_->caches().shapes_stale();
    ASSERT_TRUE(painter_->paint(pane_, step.selection));
    ASSERT_TRUE(uncached_->paint(pane_, step.selection));
    EXPECT_TRUE(same(quads_of(*painter_), quads_of(*uncached_))) << "after " << step.what;
  }
}

}  // namespace
}  // namespace gui::pane_paint
