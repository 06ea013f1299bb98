#pragma once

// Places the implicit links of a line's text on the line's cells. The text is
// the concatenation of the line's visible cells; its graphemes are walked
// beside the cells: the first grapheme sits on cell 0 and each next one as
// many cells further as the previous cell is wide, so a wide character before
// a link moves the link two columns. Graphemes past the last cell are dropped.
//
// For a line (cells in a vector):
//   auto graphemes = surface::map_graphemes_to_cells(
//       text, cells.size(), [&](std::size_t i) { return cells[i].width(); });
//   auto links = surface::links_per_cell(graphemes, surface::Rule::find_links(text, rules));
//   for (auto& [index, link] : links)
//     if (!cells[index].attrs().hyperlink()) cells[index].attrs_mut().set_hyperlink(link);

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "cell/hyperlink.h"
#include "cell/unicode-width.h"
#include "surface/hyperlink-rules/rule.h"

namespace surface {

// Where one grapheme of the text sits.
struct GraphemeCell {
  std::size_t byte_offset = 0;  // start of the grapheme in the text
  std::size_t cell_index = 0;   // index of its cell
  std::size_t width = 1;        // that cell's width (the step to the next grapheme's cell)

  friend bool operator==(const GraphemeCell&, const GraphemeCell&) = default;
};

// Walks the text's graphemes beside `cell_count` cells; `cell_width(i)` gives
// the width of cell i (1, or 2 for a wide cell whose continuation is skipped).
template <class CellWidth>
std::vector<GraphemeCell> map_graphemes_to_cells(std::string_view text, std::size_t cell_count,
                                                 CellWidth&& cell_width) {
  std::vector<GraphemeCell> out;
  std::size_t offset = 0;
  std::size_t index = 0;
  cell::for_each_grapheme(text, [&](std::string_view grapheme) {
    if (index < cell_count) {
      const auto width = static_cast<std::size_t>(cell_width(index));
      out.push_back({offset, index, width});
      index += width;
    }
    offset += grapheme.size();
  });
  return out;
}

// The link a cell takes: that of the first match (in find_links order) whose
// span contains the start of the cell's grapheme.
struct CellLink {
  std::size_t cell_index = 0;
  cell::SharedHyperlink link;
};

// One entry per grapheme cell covered by a match, in cell order. A cell that
// already carries a link keeps it; that choice is the caller's.
std::vector<CellLink> links_per_cell(std::span<const GraphemeCell> graphemes,
                                     std::span<const LinkMatch> matches);

// One match placed on cells: [first_cell, end_cell) runs from the cell of the
// first grapheme that starts inside the match to the end of the last one's
// cell (a wide cell's continuation included).
struct CellLinkMatch {
  std::size_t first_cell = 0;
  std::size_t end_cell = 0;
  cell::SharedHyperlink link;
};

// The rules' matches on cells, in find_links order (longest first: where
// matches overlap, the earlier one wins the cell). A match that covers no
// grapheme start on a cell is left out.
std::vector<CellLinkMatch> find_cell_links(std::string_view text,
                                           std::span<const GraphemeCell> graphemes,
                                           std::span<const Rule> rules);

}  // namespace surface
