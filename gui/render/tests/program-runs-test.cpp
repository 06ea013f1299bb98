// How a sub-layer's quads are split between the plain and the full glyph
// program, over a sub-layer described as one letter per quad: g a glyph,
// f a fill, m a grey-scale mask, e a colour glyph, i an image.

#include "gui/render/program-runs.h"

#include <gtest/gtest.h>

#include <string>

namespace gui::render {
namespace {

std::vector<Vertex> sub_layer(const std::string& quads) {
  std::vector<Vertex> vertices;
  for (char kind : quads) {
    Vertex corner;
    corner.has_color = kind == 'e' ? kIsColorEmoji : kind == 'i' ? kIsBgImage : kind == 'f' ? kIsSolidColor
                                     : kind == 'm' ? kIsGrayScale : kIsGlyph;
    vertices.insert(vertices.end(), kVerticesPerQuad, corner);
  }
  return vertices;
}

// A run as "<first quad drawn>+<quads><p or t>".
std::string describe(const std::vector<ProgramRun>& runs) {
  std::string text;
  for (const ProgramRun& run : runs) {
    if (!text.empty()) text += ' ';
    text += std::to_string(run.first_index / kIndicesPerQuad) + "+" + std::to_string(run.indices / kIndicesPerQuad) +
            (run.texel_colors ? "t" : "p");
  }
  return text;
}

TEST(ProgramRunsTest, QuadsThatNeedTexelColoursGetTheFullProgramAndNoOthers) {
  const std::string glyphs(20, 'g');
  const struct {
    std::string quads;
    std::size_t first;
    std::string runs;
  } cases[] = {
      {"ffgmgg", 0, "0+6p"},
      {"ffgmgg", 2, "2+4p"},
      {glyphs + "e" + glyphs, 0, "0+20p 20+1t 21+20p"},
      {"i" + glyphs, 0, "0+1t 1+20p"},
      // A few glyphs between two emoji are drawn with them; at the ends
      // they stay plain however few.
      {"gge" + std::string(7, 'g') + "egg", 0, "0+2p 2+9t 11+2p"},
      {"e" + std::string(8, 'g') + "e", 0, "0+1t 1+8p 9+1t"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    const auto vertices = sub_layer(c.quads);
    const std::size_t count = c.quads.size() - c.first;
    EXPECT_EQ(describe(program_runs(vertices, c.first, count)), c.runs) << c.quads << " from " << c.first;
  }
}

TEST(ProgramRunsTest, RunsOverAListOfIndicesCountPositionsInTheList) {
  const auto vertices = sub_layer("ggeggggggggggg");
  // Quads 0, 2 and 5 to 13 reach the damage.
  std::vector<std::uint32_t> indices;
  for (std::uint32_t quad : {0u, 2u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u}) {
    const std::uint32_t v = quad * kVerticesPerQuad;
    indices.insert(indices.end(), {v, v + 1, v + 2, v + 1, v + 2, v + 3});
  }
  EXPECT_EQ(describe(program_runs(vertices, indices)), "0+1p 1+1t 2+9p");
}

}  // namespace
}  // namespace gui::render
