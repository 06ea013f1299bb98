#pragma once

// The plain form of a line: one cell per column. A cell of width w is
// followed by w - 1 continuation cells (spaces with its attributes).

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "cell/cell.h"
#include "surface/hyperlink-rules/rule.h"

namespace surface {

struct VecStorage {
  std::vector<cell::Cell> cells;

  // Replaces the cell at `index`; unless `clear_image_placements`, the
  // placements with a placement id move over to the new cell.
  void set_cell(std::size_t index, cell::Cell c, bool clear_image_placements);
  // Truncates to `width`, or pads with spaces carrying `attrs`.
  void resize_with_blank(std::size_t width, const cell::CellAttributes& attrs);
  // Gives the cells under each match its link, unless a cell has a link
  // already; `text` is the text of the visible cells. True when any cell
  // received a link.
  bool assign_implicit_links(std::string_view text, std::span<const LinkMatch> matches);

  friend bool operator==(const VecStorage&, const VecStorage&) = default;
};

}  // namespace surface
