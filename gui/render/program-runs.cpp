/*
 * Walks the quads in draw order, merges neighbours that need the same program into runs, then
 * folds short plain runs into the full ones around them. Both overloads share split and differ in
 * how the p-th drawn quad is found: counted up from `first`, or read from the index list. The runs
 * come back adjacent and in draw order, so blending order is kept.
 */
#include "gui/render/program-runs.h"

namespace gui::render {
namespace {

bool needs_texel_colors(const Vertex& corner) {
  return corner.has_color == kIsColorEmoji || corner.has_color == kIsBgImage;
}

// `quad_at(p)` is the quad drawn p-th; its indices start at `base + 6p`.
template <class QuadAt>
std::vector<ProgramRun> split(std::span<const Vertex> vertices, std::size_t base, std::size_t count,
                              QuadAt quad_at) {
  std::vector<ProgramRun> runs;
  for (std::size_t p = 0; p < count; ++p) {
    const std::size_t quad = quad_at(p);
    // A quad past the end of the vertices counts as plain and is not read. The first corner speaks
    // for all four.
    const bool texel = quad * kVerticesPerQuad < vertices.size() &&
                       needs_texel_colors(vertices[quad * kVerticesPerQuad]);
    if (!runs.empty() && runs.back().texel_colors == texel) {
      runs.back().indices += kIndicesPerQuad;
    } else {
      runs.push_back({base + p * kIndicesPerQuad, kIndicesPerQuad, texel});
    }
  }
  // Short plain runs between full ones are drawn with them.
  std::vector<ProgramRun> out;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ProgramRun run = runs[i];
    // With a limit of 8, an inner run of 7 plain quads (42 indices) is absorbed and one of 8 (48)
    // stays plain. Neighbours in `runs` alternate, so an inner plain run has full ones on both
    // sides.
    const bool short_gap = !run.texel_colors && run.indices < kShortestPlainRun * kIndicesPerQuad &&
                           i > 0 && i + 1 < runs.size();
    if (short_gap) run.texel_colors = true;
    // Full 6, plain 12, full 6 becomes a single run of 24 indices here.
    if (!out.empty() && out.back().texel_colors == run.texel_colors) {
      out.back().indices += run.indices;
    } else {
      out.push_back(run);
    }
  }
  return out;
}

}  // namespace

std::vector<ProgramRun> program_runs(std::span<const Vertex> vertices, std::size_t first, std::size_t count) {
  return split(vertices, first * kIndicesPerQuad, count, [first](std::size_t p) { return first + p; });
}

std::vector<ProgramRun> program_runs(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) {
  // The first of each six indices names the quad: index 8 / 4 is quad 2. Fewer than six left over
  // are dropped.
  return split(vertices, 0, indices.size() / kIndicesPerQuad,
               [indices](std::size_t p) { return indices[p * kIndicesPerQuad] / kVerticesPerQuad; });
}

}  // namespace gui::render
