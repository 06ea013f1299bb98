// A pane fed by real byte streams through the terminal model and painted
// into quads on the CPU: an unchanged screen is replayed without shaping
// or rasterizing, a changed line is the only one rendered again, and the
// quads land where the cells are.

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

TEST_F(PaintPaneTest, ANewShapeEpochReshapesEverything) {
  pane_->feed("some text\r\n");
  paint();
  painter_->caches().shapes_stale();
  const Counts after = paint();
  EXPECT_EQ(after.lines, 24u);
  EXPECT_GT(after.shaped, 0u);
}

}  // namespace
}  // namespace gui::pane_paint
