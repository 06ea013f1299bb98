#include "gui/screen-line/glyph-pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui::screen_line {
namespace {

struct Case {
  std::string name;
  PixelSpan glyph, cursor, selection;
  std::vector<GlyphPiece> expected;
};

TEST(GlyphPieces, Table) {
  const PixelSpan none{0, 0};
  const std::vector<Case> cases = {
      {"whole", {10, 20}, none, none, {{{10, 20}, false, false}}},
      {"selection covers half", {10, 20}, none, {15, 40},
       {{{10, 15}, false, false}, {{15, 20}, false, true}}},
      {"cursor inside", {10, 30}, {15, 20}, none,
       {{{10, 15}, false, false}, {{15, 20}, true, false}, {{20, 30}, false, false}}},
      {"cursor over the whole glyph", {10, 20}, {10, 20}, {0, 100}, {{{10, 20}, true, false}}},
      {"selection on both sides of the cursor", {0, 70}, {30, 40}, {10, 60},
       {{{0, 10}, false, false},
        {{10, 30}, false, true},
        {{30, 40}, true, false},
        {{40, 60}, false, true},
        {{60, 70}, false, false}}},
      {"cursor left of the glyph", {10, 20}, {0, 5}, none, {{{10, 20}, false, false}}},
      {"cursor right of the glyph", {10, 20}, {25, 30}, {0, 12},
       {{{10, 12}, false, true}, {{12, 20}, false, false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glyph_pieces(c.glyph, c.cursor, c.selection), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace gui::screen_line
