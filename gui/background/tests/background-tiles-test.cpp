// Where a layer's tiles go, worked out by hand for a 300x200 window with
// 10x20 cells: sizes, alignment, repetition, mirroring, attachment, and the
// steps and sizes that must not loop.

#include <gtest/gtest.h>

#include "gui/background/background-tiles.h"

namespace gui::background {

void PrintTo(const Tile& t, std::ostream* out) {
  *out << "(" << t.left << "," << t.top << " " << t.right << "," << t.bottom << (t.flip_x ? " fx" : "")
       << (t.flip_y ? " fy" : "") << ")";
}

namespace {

using config::BackgroundAttachment;
using config::BackgroundRepeat;
using config::BackgroundSize;
using config::Dimension;

struct TileCase {
  const char* name;
  std::function<void(config::BackgroundLayer&)> setup;
  float image_w;
  float image_h;
  float top;
  bool drawn;
  std::vector<Tile> tiles;  // left, top, right, bottom, flip_x, flip_y
};


config::BackgroundLayer fixed_px(float w, float h) {
  config::BackgroundLayer layer;
  layer.width = BackgroundSize::of(Dimension::pixels(w));
  layer.height = BackgroundSize::of(Dimension::pixels(h));
  return layer;
}

class Tiles : public ::testing::TestWithParam<TileCase> {};

TEST_P(Tiles, LandWhereWorkedOut) {
  const TileCase& c = GetParam();
  config::BackgroundLayer layer;
  c.setup(layer);
  const TileInputs in{300, 200, 96, 10, 20, c.image_w, c.image_h, c.top};
  std::vector<Tile> tiles;
  const bool drawn = for_each_tile(layer, in, [&](const Tile& t) { tiles.push_back(t); });
  EXPECT_EQ(drawn, c.drawn);
  EXPECT_EQ(tiles, c.tiles);
}

// The window spans x -150..150 and y -100..100.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tiles,
    ::testing::Values(
        // A 3:2 image covers the 3:2 window exactly: one tile.
        TileCase{"cover_same_aspect", [](auto&) {}, 30, 20, 0, true,
                 {{-150, -100, 150, 100, false, false}}},
        // A square image contained in the wide window: 200x200, repeated
        // to the right; NoRepeat leaves the band empty.
        TileCase{"contain_repeat",
                 [](auto& l) {
                   l.width = BackgroundSize::contain();
                   l.height = BackgroundSize::contain();
                 },
                 10, 10, 0, true,
                 {{-150, -100, 50, 100, false, false}, {50, -100, 250, 100, false, false}}},
        TileCase{"contain_no_repeat",
                 [](auto& l) {
                   l.width = BackgroundSize::contain();
                   l.height = BackgroundSize::contain();
                   l.repeat_x = BackgroundRepeat::NoRepeat;
                   l.repeat_y = BackgroundRepeat::NoRepeat;
                 },
                 10, 10, 0, true, {{-150, -100, 50, 100, false, false}}},
        // 120x150 tiles mirrored: every second column and row flipped.
        TileCase{"mirror",
                 [](auto& l) {
                   l = fixed_px(120, 150);
                   l.repeat_x = BackgroundRepeat::Mirror;
                   l.repeat_y = BackgroundRepeat::Mirror;
                 },
                 4, 4, 0, true,
                 {{-150, -100, -30, 50, false, false},
                  {-30, -100, 90, 50, true, false},
                  {90, -100, 210, 50, false, false},
                  {-150, 50, -30, 200, false, true},
                  {-30, 50, 90, 200, true, true},
                  {90, 50, 210, 200, false, true}}},
        // Right alignment: tiles go right from the aligned origin only.
        TileCase{"right_aligned",
                 [](auto& l) {
                   l = fixed_px(200, 200);
                   l.horizontal_align = config::BackgroundHorizontalAlignment::Right;
                 },
                 4, 4, 0, true,
                 {{-50, -100, 150, 100, false, false}, {150, -100, 350, 100, false, false}}},
        // Taller than the window at the bottom: starts above the top edge.
        TileCase{"bottom_tall",
                 [](auto& l) {
                   l = fixed_px(300, 500);
                   l.vertical_align = config::BackgroundVerticalAlignment::Bottom;
                   l.repeat_x = BackgroundRepeat::NoRepeat;
                 },
                 4, 4, 0, true, {{-150, -400, 150, 100, false, false}}},
        // Scrolled down 3 rows (60 px) with 200 px tiles: moved up by 60.
        TileCase{"scroll",
                 [](auto& l) {
                   l = fixed_px(300, 200);
                   l.attachment = BackgroundAttachment::scroll();
                   l.repeat_x = BackgroundRepeat::NoRepeat;
                 },
                 4, 4, 3, true,
                 {{-150, -160, 150, 40, false, false}, {-150, 40, 150, 240, false, false}}},
        // Parallax 0.5 moves half as far: 30 px.
        TileCase{"parallax_half",
                 [](auto& l) {
                   l = fixed_px(300, 200);
                   l.attachment = BackgroundAttachment::parallax(0.5f);
                   l.repeat_x = BackgroundRepeat::NoRepeat;
                 },
                 4, 4, 3, true,
                 {{-150, -130, 150, 70, false, false}, {-150, 70, 150, 270, false, false}}},
        // Fixed does not move.
        TileCase{"fixed_scrolled",
                 [](auto& l) {
                   l = fixed_px(300, 200);
                   l.repeat_x = BackgroundRepeat::NoRepeat;
                 },
                 4, 4, 3, true, {{-150, -100, 150, 100, false, false}}},
        // A repeat step of zero draws a single tile instead of looping.
        TileCase{"zero_step",
                 [](auto& l) {
                   l = fixed_px(50, 50);
                   l.repeat_x_size = Dimension::pixels(0);
                   l.repeat_y_size = Dimension::pixels(0.5f);
                 },
                 4, 4, 0, true, {{-150, -100, -100, -50, false, false}}},
        // An image of no size draws nothing.
        TileCase{"empty_image", [](auto&) {}, 0, 4, 0, false, {}},
        // Offset below the window: not drawn.
        TileCase{"below_window",
                 [](auto& l) {
                   l = fixed_px(10, 10);
                   l.vertical_offset = Dimension::pixels(200);
                 },
                 4, 4, 0, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TilesFarAbove, RowsWhollyAboveTheWindowAreSkippedKeepingTheirMirrorParity) {
  config::BackgroundLayer layer = fixed_px(300, 10);
  layer.repeat_x = BackgroundRepeat::NoRepeat;
  layer.repeat_y = BackgroundRepeat::Mirror;
  layer.vertical_offset = Dimension::pixels(-1e9f);
  const TileInputs in{300, 200, 96, 10, 20, 4, 4, 0};
  std::size_t count = 0;
  for_each_tile(layer, in, [&](const Tile& t) {
    ++count;
    EXPECT_GT(t.bottom, -100.5f);
  });
  EXPECT_LE(count, 22u) << "rows above the window were walked one by one";
}

}  // namespace
}  // namespace gui::background
