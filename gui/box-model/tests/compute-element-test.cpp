// The layout of element trees: lengths, line height, lines of children,
// right floats, vertical alignment, z-order, and the boxes around content.
// Polygons and empty children need no glyphs, so no font is loaded.

#include <gtest/gtest.h>

#include "gui/box-model/compute-element.h"
#include "gui/box-model/tests/no-glyphs.h"
#include "gui/render/memory-render-context.h"
#include "gui/render-state/render-state.h"
#include "gui/shaping/glyph-cache-source.h"
#include "gui/layer-options/layer-options.h"
#include "gui/render-metrics/render-metrics-compute.h"
#include "test-support/capture-logger.h"

namespace gui::box_model {
namespace {

using testing::NoGlyphs;

// A box of fixed size: a polygon of w x h pixels.
Element box(float w, float h) {
  // The polygon list is empty and the font null: these tests check only the sizes and positions
  // that come from the two dimensions.
  return Element::make(nullptr, ElementContent::poly_content(1, {Dimension::pixels(w), Dimension::pixels(h), {}}));
}

class Layout : public ::testing::Test {
 protected:
  LayoutContext context(float width = 200, float height = 100) {
    // The cell lengths 9 and 20 repeat metrics_.cell_size, so a length in cells and the metrics
    // agree.
    return {{96, width, 9}, {96, height, 20}, {0, 0, width, height}, metrics_, glyphs_, 0, {}};
  }
  ComputedElement layout(const Element& e, float width = 200) {
    auto c = compute_element(context(width), e);
    // EXPECT rather than ASSERT, because the fatal macros need a function returning void. After a
    // failure the test goes on with an empty element.
    EXPECT_TRUE(c) << c.error().to_string();
    return c ? *c : ComputedElement{};
  }
  render::RenderMetrics metrics_{.descender = -4, .descender_row = 16, .descender_plus_two = 18,
                                 .underline_height = 1, .strike_row = 8, .cell_size = {9, 20}};
  NoGlyphs glyphs_;
};

TEST(EvaluateFloor, LengthsAreWholePixelsRoundedDown) {
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The next two floor 150.5 and 2.25,
  // and the last shows floor rather than truncation, which would give 0.
  EXPECT_EQ(evaluate_floor(Dimension::points(12), {96, 0, 0}), 16);
  EXPECT_EQ(evaluate_floor(Dimension::percent(0.5f), {96, 301, 0}), 150);
  EXPECT_EQ(evaluate_floor(Dimension::cells(0.25f), {96, 0, 9}), 2);
  EXPECT_EQ(evaluate_floor(Dimension::pixels(-0.5f), {}), -1);
}

TEST(MetricsForLineHeight, TheCellGrowsAndTheLinesMoveUpByHalfTheDescenderRowsGrowth) {
  render::RenderMetrics m{.descender = -4, .descender_row = 16, .descender_plus_two = 18,
                          .underline_height = 1, .strike_row = 8, .cell_size = {9, 20}};
  // The cell goes from 20 to 20 * 1.2 = 24 high and the three descender values each drop by 1,
  // while the width and the strike row must stay untouched.
  const render::RenderMetrics d = metrics_for_line_height(m, 1.2);
  EXPECT_EQ(d.cell_size.height, 24);
  EXPECT_EQ(d.descender_row, 15);
  EXPECT_EQ(d.descender_plus_two, 17);
  EXPECT_EQ(d.descender, -5);
  EXPECT_EQ(d.cell_size.width, 9);
  EXPECT_EQ(d.strike_row, 8);
}

TEST_F(Layout, ABlockChildStartsALineThatTheNextInlineChildContinues) {
  Element b = box(40, 10);
  b.display = DisplayType::Block;
  // The first line is 30 wide and 10 high. The block child opens the second at y 10, and the last
  // child follows it at x 40, so the content is max(30, 40 + 20) = 60 wide and 10 + 10 = 20 high.
  const ComputedElement c = layout(Element::make(nullptr, ElementContent::children_content({box(30, 10), b, box(20, 5)})));
  ASSERT_EQ(c.children.size(), 3u);
  EXPECT_EQ(c.children[0].bounds, (RectF{0, 0, 30, 10}));
  EXPECT_EQ(c.children[1].bounds, (RectF{0, 10, 40, 10}));
  EXPECT_EQ(c.children[2].bounds, (RectF{40, 10, 20, 5}));
  EXPECT_EQ(c.content_rect, (RectF{0, 0, 60, 20}));
}

TEST_F(Layout, RightFloatsStackLeftwardsFromTheRightEdgeFirstOneRightmost) {
  Element r1 = box(10, 5), r2 = box(20, 5);
  r1.float_ = Float::Right;
  r2.float_ = Float::Right;
  Element root = Element::make(nullptr, ElementContent::children_content({box(50, 5), r1, r2}));
  // Equal to the width that layout() offers, so the floats are measured from a right edge of 200.
  root.min_width = Dimension::pixels(200);
  const ComputedElement c = layout(root);
  // float_width = 10 + max(10, 20) = 30; right edge = min(30 + 200, 200).
  EXPECT_EQ(c.children[1].bounds.x, 190);
  // The second float ends where the first begins: 190 - 20 = 170.
  EXPECT_EQ(c.children[2].bounds.x, 170);
  EXPECT_EQ(c.content_rect.width, 200);
}

TEST_F(Layout, MiddleAlignmentIsAgainstTheWholeContentHeightUnrounded) {
  Element small = box(5, 10);
  small.vertical_align = VerticalAlign::Middle;
  Element bottom = box(5, 10);
  bottom.vertical_align = VerticalAlign::Bottom;
  const ComputedElement c =
      layout(Element::make(nullptr, ElementContent::children_content({box(5, 25), small, bottom})));
  // The tallest child makes the content 25 high, so the middle one sits at (25 - 10) / 2 = 7.5 and
  // the bottom one at 25 - 10 = 15. Both values are exact in a float, so plain equality will do.
  EXPECT_EQ(c.children[1].bounds.y, 7.5f);
  EXPECT_EQ(c.children[2].bounds.y, 15);
}

TEST_F(Layout, ChildrenAreOrderedByZIndexStablyAndTheSumWraps) {
  // Each box has a width of its own, so the widths read back tell the drawing order. Boxes a and c
  // share a z-index, and 1 coming before 3 in both results shows that the sort is stable.
  Element a = box(1, 1), b = box(2, 1), c = box(3, 1);
  a.zindex = 1;
  c.zindex = 1;
  auto widths = [&](std::int8_t root_z) {
    Element root = Element::make(nullptr, ElementContent::children_content({a, b, c}));
    root.zindex = root_z;
    std::vector<float> out;
    for (const ComputedElement& child : layout(root).children) out.push_back(child.bounds.width);
    return out;
  };
  // z 1, 0, 1 draw as 0, 1, 1.
  EXPECT_EQ(widths(0), (std::vector<float>{2, 1, 3}));
  // 127 + 1 wraps to -128, below b's 127.
  EXPECT_EQ(widths(127), (std::vector<float>{1, 3, 2}));
}

TEST_F(Layout, BoxesNestMarginBorderPaddingContentAndChildrenMoveWithTheContent) {
  Element child = box(10, 10);
  Element root = Element::make(nullptr, ElementContent::children_content({child}));
  root.margin = BoxDimension::all(Dimension::pixels(1));
  root.border = BoxDimension::all(Dimension::pixels(2));
  // The sides are given as left, top, right, bottom: one cell is 9 pixels on the left, with 3
  // above and nothing on the other two sides.
  root.padding = {Dimension::cells(1), Dimension::pixels(3), Dimension::pixels(0), Dimension::pixels(0)};
  const ComputedElement c = layout(root);
  // The sums read content, padding, border, margin: 25 by 19 in all. Taking 1 of margin off each
  // side leaves 23 by 17 at 1,1; taking 2 of border off each side leaves 19 by 13 at 3,3; the
  // padding then puts the content at 3 + 9 = 12 and 3 + 3 = 6.
  EXPECT_EQ(c.bounds, (RectF{0, 0, 10 + 9 + 4 + 2, 10 + 3 + 4 + 2}));
  EXPECT_EQ(c.border_rect, (RectF{1, 1, 23, 17}));
  EXPECT_EQ(c.padding, (RectF{3, 3, 19, 13}));
  EXPECT_EQ(c.content_rect, (RectF{12, 6, 10, 10}));
  EXPECT_EQ(c.children[0].bounds, (RectF{12, 6, 10, 10}));
}

TEST_F(Layout, APolygonIsNeverClippedAndAnEmptyElementTakesItsMinimumSize) {
  // The content keeps all 500 pixels though only 100 are offered. record_element relies on this
  // width, as it leaves out a polygon wider than its content box.
  EXPECT_EQ(layout(box(500, 4), 100).content_rect.width, 500);
  Element empty = Element::make(nullptr, ElementContent::children_content({}));
  empty.min_width = Dimension::pixels(30);
  empty.min_height = Dimension::pixels(7);
  EXPECT_EQ(layout(empty).content_rect, (RectF{0, 0, 30, 7}));
}

TEST_F(Layout, UiItemsComeFromBoundsParentsFirst) {
  Element child = box(10, 10);
  child.item_type = ui_items::UIItemType::close_tab(2);
  Element root = Element::make(nullptr, ElementContent::children_content({box(5, 5), child}));
  root.item_type = ui_items::UIItemType::tab_bar_item(ui_items::TabBarItem::none());
  ComputedElement c = layout(root);
  // Moved before the items are read, to show that translate reaches the child's bounds as well as
  // the root's.
  c.translate(0, 100);
  const auto items = c.ui_items();
  // The 5 by 5 box has no item type and yields no item, though it still shifts its sibling to x 5
  // and widens the root to 15.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (ui_items::UIItem{0, 100, 15, 10, root.item_type.value()}));
  EXPECT_EQ(items[1], (ui_items::UIItem{5, 100, 10, 10, ui_items::UIItemType::close_tab(2)}));
}

// Text through the real font stack and a glyph cache in memory.
class TextLayout : public ::testing::Test {
 protected:
  // The order matters: the fonts are built from the config, the metrics from the fonts, and the
  // render state from all three. A failed ASSERT here ends the set-up, and the test body is then
  // not run.
  void SetUp() override {
    config_ = std::make_shared<config::Config>();
    auto fonts = font::loaded::FontConfiguration::create(layer_options::font_stack_config_from(*config_, 1), 96);
    ASSERT_TRUE(fonts) << fonts.error().to_string();
    fonts_ = std::make_shared<font::loaded::FontConfiguration>(std::move(*fonts));
    auto metrics = render_metrics::compute_render_metrics(*fonts_, *config_);
    ASSERT_TRUE(metrics);
    metrics_ = *metrics;
    auto state = render_state::RenderState::create(std::make_shared<render::MemoryRenderContext>(), fonts_, config_,
                                             metrics_, 512);
    ASSERT_TRUE(state) << state.error().to_string();
    state_ = std::move(*state);
    glyphs_ = std::make_unique<shaping::GlyphCacheSource>(state_->glyph_cache(), state_->util_sprites(), config_);
    auto font = fonts_->default_font();
    ASSERT_TRUE(font);
    font_ = *font;
  }
  ComputedElement layout(const std::string& text, float width) {
    const float cw = static_cast<float>(metrics_.cell_size.width);
    const float ch = static_cast<float>(metrics_.cell_size.height);
    // The same shape as in the Layout fixture, but with the cell size measured from the real font,
    // so the tests state widths in cells instead of fixed pixels.
    LayoutContext ctx{{96, width, cw}, {96, 100, ch}, {0, 0, width, 100}, metrics_, *glyphs_, 0, {}};
    auto c = compute_element(ctx, Element::make(font_, ElementContent::text_content(text)));
    EXPECT_TRUE(c) << c.error().to_string();
    return c ? *c : ComputedElement{};
  }
  std::shared_ptr<config::Config> config_;
  std::shared_ptr<font::loaded::FontConfiguration> fonts_;
  render::RenderMetrics metrics_;
  std::unique_ptr<render_state::RenderState> state_;
  // Declared after state_ and therefore destroyed before it, since it is built from that state's
  // glyph cache and sprites.
  std::unique_ptr<shaping::GlyphCacheSource> glyphs_;
  std::shared_ptr<font::loaded::LoadedFont> font_;
};

TEST_F(TextLayout, TextIsCutBeforeTheFirstGlyphThatDoesNotFitAndIsOneCellTall) {
  const float cw = static_cast<float>(metrics_.cell_size.width);
  // Room for 100 cells, so the width cannot be what limits the four letters.
  const ComputedElement whole = layout("abcd", 100 * cw);
  EXPECT_EQ(whole.cells.size(), 4u);
  EXPECT_EQ(whole.content_rect.height, static_cast<float>(metrics_.cell_size.height));
  // A monospaced advance of one cell: 2.5 cells of room hold two glyphs.
  const ComputedElement cut = layout("abcd", 2.5f * cw);
  EXPECT_EQ(cut.cells.size(), 2u);
  EXPECT_TRUE(layout("", 10 * cw).cells.empty());
}

TEST_F(TextLayout, ABoxDrawingCharacterBecomesABuiltInSprite) {
  // U+2500 is a horizontal box-drawing line. The letters around it show that the choice is made
  // for each character, and the sprite is what record_element tests to decide how to draw a cell.
  const ComputedElement c = layout("a\u2500b", 100 * static_cast<float>(metrics_.cell_size.width));
  ASSERT_EQ(c.cells.size(), 3u);
  EXPECT_FALSE(c.cells[0].sprite);
  EXPECT_TRUE(c.cells[1].sprite);
  EXPECT_FALSE(c.cells[2].sprite);
}

TEST_F(TextLayout, CharactersDrawnBuiltInAreNotSearchedForInFallbackFonts) {
  auto& logger = test_support::CaptureLogger::instance();
  // The logger is one shared instance, so records from the set-up and from earlier tests must go
  // before the layout under test.
  logger.clear();
  // An octant, which no installed font has, beside a character that the
  // fonts lack too: only the latter goes to the fallback search.
  const ComputedElement c = layout("\U0001CD00\U0010FFFD", 100 * static_cast<float>(metrics_.cell_size.width));
  // The character that no font has still takes a cell, so both appear in the result.
  ASSERT_EQ(c.cells.size(), 2u);
  EXPECT_TRUE(c.cells[0].sprite);
  std::vector<std::string> searched;
  for (const auto& record : logger.records_for("corvane_font")) {
    if (record.message.starts_with("Looking for ")) searched.push_back(record.message);
  }
  // The whole list is compared, so a search for the octant would show up as an extra entry and
  // fail the test.
  EXPECT_EQ(searched, (std::vector<std::string>{"Looking for \\u{10fffd} in fallback fonts"}));
}

}  // namespace
}  // namespace gui::box_model
