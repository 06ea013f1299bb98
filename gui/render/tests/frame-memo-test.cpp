// The keys of small boxes drawn before, on a 100×80 window: what the key
// of a box must and must not follow, and which pixels are kept.

#include "gui/render/frame-memo.h"
#include "gui/render/tests/solid-quads.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gui::render {
namespace {

using testing::add_quad;

// A cursor cell at 10..20 × 0..20 over a line of three cells.
FrameSnapshot cursor_frame(float mix) {
  FrameSnapshot f;
  f.width = 100;
  f.height = 80;
  f.sub_layers.push_back({0, {}});
  f.sub_layers.push_back({1, {}});
  add_quad(f.sub_layers[0].vertices, 0, 0, 10, 20);
  add_quad(f.sub_layers[0].vertices, 10, 0, 20, 20);
  add_quad(f.sub_layers[0].vertices, 20, 0, 30, 20);
  // The cursor is quad 0 of sub-layer 1, vertices 0 to 3; the far quad after it takes vertices 4
  // to 7. The cases below rely on these positions.
  add_quad(f.sub_layers[1].vertices, 10, 0, 20, 20, 1, mix);
  add_quad(f.sub_layers[1].vertices, 60, 60, 70, 70);
  return f;
}

// The cursor cell with a pixel more on each side, cut at the window's top: 10..20 becomes 9..21.
// It therefore reaches into the cells at 0..10 and 20..30 as well.
const PixelBox kCursor{9, 0, 21, 21};

// Each case changes one input of key_of and states whether the key must stay equal to that of the
// unchanged frame.
TEST(FrameMemo, TheKeyFollowsWhatIsDrawnInTheBoxOnly) {
  struct Case {
    std::string name;
    std::function<void(FrameSnapshot&, PixelBox&, std::uint64_t&)> change;
    bool same;
  };
  const std::vector<Case> cases = {
      {"the same frame again", [](FrameSnapshot&, PixelBox&, std::uint64_t&) {}, true},
      {"a quad far from the box moved",
       [](FrameSnapshot& f, PixelBox&, std::uint64_t&) { f.sub_layers[1].vertices[4].position[0] += 5; }, true},
      {"the cursor's mix", [](FrameSnapshot& f, PixelBox&, std::uint64_t&) { f.sub_layers[1].vertices[0].mix_value = 0.5f; },
       false},
      {"a neighbour that reaches into the box",
       [](FrameSnapshot& f, PixelBox&, std::uint64_t&) { f.sub_layers[0].vertices[0].fg_color[1] = 1; }, false},
      {"another box", [](FrameSnapshot&, PixelBox& b, std::uint64_t&) { b.right += 1; }, false},
      {"the atlas written", [](FrameSnapshot&, PixelBox&, std::uint64_t& w) { ++w; }, false},
      {"another atlas", [](FrameSnapshot& f, PixelBox&, std::uint64_t&) { ++f.atlas_generation; }, false},
      {"the text's colour transform", [](FrameSnapshot& f, PixelBox&, std::uint64_t&) { f.text_hsb[2] = 0.5f; },
       false},
      {"another window size", [](FrameSnapshot& f, PixelBox&, std::uint64_t&) { f.height = 81; }, false},
      {"the quads in another sub-layer",
       [](FrameSnapshot& f, PixelBox&, std::uint64_t&) { f.sub_layers[1].slot = 2; }, false},
  };
  const auto first = FrameMemo::key_of(cursor_frame(0), kCursor, 7);
  ASSERT_TRUE(first.has_value());
  for (const Case& c : cases) {
    // Frame, box and write count start afresh for each case, so that no change carries over into
    // the next.
    FrameSnapshot f = cursor_frame(0);
    PixelBox box = kCursor;
    std::uint64_t writes = 7;
    c.change(f, box, writes);
    const auto key = FrameMemo::key_of(f, box, writes);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key == *first, c.same) << c.name;
  }
}

// A box under many quads: the key still follows each of them, the first and
// the last as any between.
TEST(FrameMemo, TheKeyFollowsEveryOneOfManyQuadsInTheBox) {
  FrameSnapshot f;
  f.width = 100;
  f.height = 80;
  f.sub_layers.push_back({0, {}});
  // The 40 quads cover the same cell and differ in mix alone. Steps of 1/64 are exact in a float,
  // so no two quads are equal.
  for (int q = 0; q < 40; ++q) add_quad(f.sub_layers[0].vertices, 10, 0, 20, 20, 1, static_cast<float>(q) / 64);
  const auto first = FrameMemo::key_of(f, kCursor, 0);
  ASSERT_TRUE(first.has_value());
  // Vertex 37 is the second corner of quad 9 (9 * 4 + 1), and the last is 159, so a key that
  // skipped inner quads or later corners would fail.
  for (const std::size_t vertex : {std::size_t{0}, std::size_t{37}, f.sub_layers[0].vertices.size() - 1}) {
    FrameSnapshot changed = f;
    changed.sub_layers[0].vertices[vertex].alt_color[3] += 0.25f;
    const auto key = FrameMemo::key_of(changed, kCursor, 0);
    ASSERT_TRUE(key.has_value());
    EXPECT_NE(*key, *first) << "vertex " << vertex;
  }
  // The unchanged frame must give the first key again; otherwise a key that differed on each call
  // would pass the checks above.
  EXPECT_EQ(*FrameMemo::key_of(f, kCursor, 0), *first);
}

TEST(FrameMemo, KeepsSmallBoxesOnlyAndTheMostRecentlyUsed) {
  // A box of 65 × 64 pixels is just too large for a key, 64 × 64 still gets one, and an empty box
  // gets none.
  EXPECT_FALSE(FrameMemo::key_of(cursor_frame(0), PixelBox{0, 0, 65, 64}, 0).has_value());
  EXPECT_TRUE(FrameMemo::key_of(cursor_frame(0), PixelBox{0, 0, 64, 64}, 0).has_value());
  EXPECT_FALSE(FrameMemo::key_of(cursor_frame(0), PixelBox{}, 0).has_value());

  FrameMemo memo;
  std::vector<FrameMemoKey> keys;
  // One key more than kEntries, told apart by the cursor's mix, so that the last one remembered
  // forces an entry out.
  for (std::size_t i = 0; i <= FrameMemo::kEntries; ++i) {
    keys.push_back(*FrameMemo::key_of(cursor_frame(static_cast<float>(i) / 64), kCursor, 0));
  }
  memo.remember(keys[0], {1, 2});
  ASSERT_NE(memo.find(keys[0]), nullptr);
  EXPECT_EQ(*memo.find(keys[0]), (std::vector<std::uint32_t>{1, 2}));
  // Both lookups above found the key, and each counts as a hit.
  EXPECT_EQ(memo.hits(), 2u);
  // Each of the next ones used in turn, the first kept in use: the second
  // is the least recently used when the last comes.
  for (std::size_t i = 1; i <= FrameMemo::kEntries; ++i) {
    memo.remember(keys[i], {static_cast<std::uint32_t>(i)});
    // This lookup is itself the use that keeps the first key recent; without it, keys[0] would be
    // the one pushed out.
    ASSERT_NE(memo.find(keys[0]), nullptr) << i;
  }
  EXPECT_EQ(memo.find(keys[1]), nullptr);
  // The next oldest key is still there with its own pixels, so only one entry was dropped.
  ASSERT_NE(memo.find(keys[2]), nullptr);
  EXPECT_EQ(*memo.find(keys[2]), (std::vector<std::uint32_t>{2}));
}

}  // namespace
}  // namespace gui::render
