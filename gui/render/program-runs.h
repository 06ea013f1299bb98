#pragma once

// The quads of a sub-layer split between the two glyph programs: runs of
// colour glyphs and images, which take their colour from the texel, go to
// the full program; the runs between them to the plain one. One program for
// a whole sub-layer would make every glyph on a software renderer pay for
// the few emoji among them. A plain run of only a few quads between two
// full ones is drawn by the full program too, to keep the draws few.
//
//   for (const ProgramRun& run : program_runs(vertices, first, count)) draw(run);

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gui/render/vertex.h"

namespace gui::render {

struct ProgramRun {
  std::size_t first_index = 0;  // into the index buffer bound for the draw
  std::size_t indices = 0;
  bool texel_colors = false;
  friend bool operator==(const ProgramRun&, const ProgramRun&) = default;
};

// A plain run shorter than this, between two full ones, joins them.
inline constexpr std::size_t kShortestPlainRun = 8;

// Quads `first` to `first + count` of `vertices`, drawn from the sub-layer's
// own index buffer (six indices a quad, in order).
std::vector<ProgramRun> program_runs(std::span<const Vertex> vertices, std::size_t first, std::size_t count);

// The quads that `indices` name, six each, drawn from those indices.
std::vector<ProgramRun> program_runs(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices);

}  // namespace gui::render
