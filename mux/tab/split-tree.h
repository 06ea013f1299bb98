#pragma once

// The split tree of a tab and the recursive operations over it: the minimum
// size of a subtree, handing a width or height change through the tree,
// pushing recorded sizes down to the panes, recomputing them from the panes,
// and looking a pane up.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "mux/bintree/tree.h"
#include "mux/pane/pane.h"
#include "mux/tab/split-types.h"

namespace mux {

using PaneTree = tree::Tree<std::shared_ptr<Pane>, SplitDirectionAndSize>;
using PaneCursor = tree::Cursor<std::shared_ptr<Pane>, SplitDirectionAndSize>;

struct MinSize {
  std::size_t cols = 1;
  std::size_t rows = 1;
};

// Leaves, empty trees and nodes without data need one cell.
MinSize compute_min_size(const PaneTree& tree);

// Grows or shrinks a subtree by `change` columns (rows), never below its
// minimum: a Vertical (Horizontal) node gives both sides the same new width
// (height); a node with sides next to each other hands the change out one
// cell at a time, first side first. A side that is at its own minimum gives
// nothing, and a pass in which no side can give anything ends the
// distribution.
void adjust_x_size(PaneTree& tree, std::int64_t change, std::size_t cell_width, std::uint32_t dpi);
void adjust_y_size(PaneTree& tree, std::int64_t change, std::size_t cell_height, std::uint32_t dpi);

// Resizes every pane to its side of the tree; pane failures are ignored.
void apply_sizes_from_splits(const PaneTree& tree, const TerminalSize& size);

// Every split's sides measured again in pixels of this cell size, at this
// dpi: a tab made with another window's cells (a server's) takes ours.
void set_split_cells(PaneTree& tree, std::size_t cell_width, std::size_t cell_height,
                     std::uint32_t dpi);

bool tree_contains_pane(const PaneTree& tree, PaneId pane_id);

// The pane numbered `index` where panes are numbered leaf by leaf from the
// left, as the tab's positioned panes are; nullptr past the last.
const std::shared_ptr<Pane>* pane_at_index(const PaneTree& tree, std::size_t index);

// Records in each split node the sizes its sides report (leaves: their
// pane's dimensions) and yields the whole tree's size; none for an empty tree.
std::optional<TerminalSize> compute_size_from_panes(PaneTree& tree);

// Sizes a node's sides from the node's own new size: the first side keeps
// its size and the second absorbs the difference.
void apply_pane_size(SplitDirectionAndSize& split, const TerminalSize& size);

}  // namespace mux
