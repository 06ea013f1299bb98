// The damage between two frames' quads, worked out by hand on a 100×80
// window (positions from its centre): which quads differ after the common
// start and before the common end, a pixel more on each side, clipped to the
// window; and what makes the whole window be drawn.

#include "gui/render/frame-damage.h"
#include "gui/render/tests/solid-quads.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gui::render {
namespace {

using testing::add_quad;

FrameSnapshot frame(const std::function<void(std::vector<Vertex>&)>& quads) {
  FrameSnapshot f;
  f.width = 100;
  f.height = 80;
  f.sub_layers.push_back({0, {}});
  f.sub_layers.push_back({1, {}});
  quads(f.sub_layers[1].vertices);
  return f;
}

void three_cells(std::vector<Vertex>& v) {
  add_quad(v, 0, 0, 10, 20);
  add_quad(v, 10, 0, 20, 20);
  add_quad(v, 20, 0, 30, 20);
}

struct Case {
  std::string name;
  std::function<void(FrameSnapshot&)> next;
  std::optional<PixelBox> damage;
};

TEST(FrameDamage, ComparesTheQuadsOfTheFrameDrawnLast) {
  const std::vector<Case> cases = {
      {"the same frame", [](FrameSnapshot&) {}, PixelBox{}},
      {"the middle cell recoloured",
       [](FrameSnapshot& f) { f.sub_layers[1].vertices[4].fg_color[0] = 0.5f; },
       PixelBox{9, 0, 21, 21}},
      {"only the last byte of the last cell",
       [](FrameSnapshot& f) { f.sub_layers[1].vertices.back().mix_value = 0.5f; },
       PixelBox{19, 0, 31, 21}},
      {"a cell added at the end",
       [](FrameSnapshot& f) { add_quad(f.sub_layers[1].vertices, 30, 40, 40, 60); },
       PixelBox{29, 39, 41, 61}},
      {"the first cell moved down",
       [](FrameSnapshot& f) {
         for (int i = 0; i < 4; ++i) f.sub_layers[1].vertices[i].position[1] += 40;
       },
       PixelBox{0, 0, 11, 61}},
      {"a cell reaching out of the window",
       [](FrameSnapshot& f) { add_quad(f.sub_layers[1].vertices, 90, 70, 130, 95); },
       PixelBox{89, 69, 100, 80}},
      {"another size", [](FrameSnapshot& f) { f.width = 120; }, std::nullopt},
      {"another atlas", [](FrameSnapshot& f) { f.atlas_generation = 1; }, std::nullopt},
      {"another text colour adjustment", [](FrameSnapshot& f) { f.text_hsb = {1, 1, 0.5f}; },
       std::nullopt},
      {"another set of sub-layers", [](FrameSnapshot& f) { f.sub_layers[0].slot = 5; }, std::nullopt},
  };
  for (const Case& c : cases) {
    FrameDamage damage;
    damage.drawn(frame(three_cells));
    FrameSnapshot next = frame(three_cells);
    c.next(next);
    EXPECT_EQ(damage.compare(next), c.damage) << c.name;
  }
}

TEST(FrameDamage, KeepsEachFrameDrawnAfterItsComparisonWhateverChanged) {
  // Each frame is compared, then drawn; the next is compared with it, so a
  // frame kept wrong shows as damage against itself or none against another.
  const auto recoloured = [](float red) {
    return [red](FrameSnapshot& f) { f.sub_layers[1].vertices[4].fg_color[0] = red; };
  };
  const std::vector<Case> frames = {
      {"the first frame", [](FrameSnapshot&) {}, std::nullopt},
      {"the middle cell recoloured", recoloured(0.5f), PixelBox{9, 0, 21, 21}},
      {"recoloured again", recoloured(0.25f), PixelBox{9, 0, 21, 21}},
      {"the same again", recoloured(0.25f), PixelBox{}},
      {"a cell added", [](FrameSnapshot& f) { add_quad(f.sub_layers[1].vertices, 30, 40, 40, 60); },
       PixelBox{9, 0, 41, 61}},
      {"back to the first", [](FrameSnapshot&) {}, PixelBox{29, 39, 41, 61}},
      {"the first again", [](FrameSnapshot&) {}, PixelBox{}},
  };
  FrameDamage damage;
  for (const Case& c : frames) {
    FrameSnapshot next = frame(three_cells);
    c.next(next);
    EXPECT_EQ(damage.compare(next), c.damage) << c.name;
    damage.drawn(next);
  }
}

TEST(FrameDamage, DrawsEverythingWithNothingDrawnBeforeOrAfterForget) {
  FrameDamage damage;
  EXPECT_EQ(damage.compare(frame(three_cells)), std::nullopt);
  damage.drawn(frame(three_cells));
  damage.forget();
  EXPECT_EQ(damage.compare(frame(three_cells)), std::nullopt);
}

TEST(FrameDamage, SwapDamageCountsFromTheBottomLeftAndIsNeverEmpty) {
  EXPECT_EQ(swap_damage(PixelBox{10, 20, 30, 50}, 100), (std::array<std::int32_t, 4>{10, 50, 20, 30}));
  EXPECT_EQ(swap_damage(PixelBox{}, 100), (std::array<std::int32_t, 4>{0, 99, 1, 1}));
}

TEST(FrameDamage, OnlyTheQuadsReachingIntoTheBoxAreDrawn) {
  // Three cells side by side, 10 pixels wide, and one over the whole window.
  std::vector<Vertex> v;
  three_cells(v);
  add_quad(v, 0, 0, 100, 80);
  struct Case {
    PixelBox box;
    std::vector<std::uint32_t> quads;
  };
  const std::vector<Case> cases = {
      {{12, 5, 18, 10}, {1, 3}},
      // Touching a cell's edge is not reaching into it.
      {{10, 0, 20, 20}, {1, 3}},
      {{9, 0, 21, 20}, {0, 1, 2, 3}},
      {{40, 30, 60, 50}, {3}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> expected;
    for (std::uint32_t q : c.quads) {
      const std::uint32_t at = q * 4;
      expected.insert(expected.end(), {at, at + 1, at + 2, at + 1, at + 2, at + 3});
    }
    EXPECT_EQ(quad_indices_within(v, c.box, 100, 80), expected)
        << c.box.left << "," << c.box.top << " to " << c.box.right << "," << c.box.bottom;
  }
}

}  // namespace
}  // namespace gui::render
