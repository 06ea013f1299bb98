// Minimum sizes, change distribution and size propagation of split trees.

#include "mux/tab/split-tree.h"

#include <algorithm>
#include <limits>

namespace mux {

namespace {

// Keeps the sizes recorded in split nodes consistent and carries them to and from the panes.
// adjust_x_size and adjust_y_size share one routine that spreads a change through the nodes, with
// compute_min_size as the lower bound; no pane is touched by it. The panes follow only when
// apply_sizes_from_splits runs afterwards. compute_size_from_panes goes the other way and
// overwrites the nodes with what the panes report.
std::int64_t saturating_add(std::size_t base, std::int64_t change) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t b = base > static_cast<std::size_t>(kMax) ? kMax : static_cast<std::int64_t>(base);
  // The room left is compared first, since b + change would itself overflow, which is undefined
  // for signed integers.
  if (change > 0 && b > kMax - change) return kMax;
  return b + change;  // b ≥ 0, so a negative change cannot overflow
}

// The dimension being adjusted: columns (with pixel width) or rows (with
// pixel height).
struct Axis {
  std::size_t TerminalSize::*cells;
  std::size_t TerminalSize::*pixels;
  std::size_t MinSize::*min;
  SplitDirection across;  // the direction whose sides share this dimension
};

// The sides of a Vertical node are stacked and share one width, so for columns that is the
// `across` direction; kY mirrors this for rows.
constexpr Axis kX{&TerminalSize::cols, &TerminalSize::pixel_width, &MinSize::cols,
                  SplitDirection::Vertical};
constexpr Axis kY{&TerminalSize::rows, &TerminalSize::pixel_height, &MinSize::rows,
                  SplitDirection::Horizontal};

void adjust(const Axis& axis, PaneTree& tree, std::int64_t change, std::size_t cell,
            std::uint32_t dpi) {
  auto* node = tree.as_node();
  // Recursion ends at a leaf with nothing to write: its size is held by the parent's side, which
  // the caller updates.
  if (change == 0 || !node || !node->data) return;
  SplitDirectionAndSize& split = *node->data;
  split.first.dpi = dpi;
  split.second.dpi = dpi;
  TerminalSize& first = split.first;
  TerminalSize& second = split.second;

  if (split.direction == axis.across) {
    MinSize min = compute_min_size(tree);
    // With 10 columns, a change of -8 and a minimum of 5, the target is 5 rather than 2.
    std::int64_t target = std::max<std::int64_t>(saturating_add(first.*axis.cells, change),
                                                 static_cast<std::int64_t>(min.*axis.min));
    auto wanted = static_cast<std::size_t>(target);
    if (wanted == first.*axis.cells) return;
    // Both subtrees get the change that remains after the limit (-5 in that case), not the one
    // asked for, so they end at the width recorded here.
    std::int64_t delta = target - static_cast<std::int64_t>(first.*axis.cells);
    adjust(axis, *node->left, delta, cell, dpi);
    first.*axis.cells = wanted;
    first.*axis.pixels = detail::saturating_mul(wanted, cell);
    adjust(axis, *node->right, delta, cell, dpi);
    second.*axis.cells = wanted;
    second.*axis.pixels = detail::saturating_mul(wanted, cell);
    return;
  }

  auto grow = [&](TerminalSize& side, PaneTree& subtree, std::int64_t by) {
    adjust(axis, subtree, by, cell, dpi);
    side.*axis.cells = static_cast<std::size_t>(static_cast<std::int64_t>(side.*axis.cells) + by);
    side.*axis.pixels = detail::saturating_mul(side.*axis.cells, cell);
  };
  // Only shrinking needs the sides' minimums.
  std::size_t first_min = change < 0 ? compute_min_size(*node->left).*axis.min : 1;
  std::size_t second_min = change < 0 ? compute_min_size(*node->right).*axis.min : 1;
  while (change != 0) {
    if (change > 0) {
      // A change of 5 gives the first side 3 cells and the second 2; the break at 1 keeps `change`
      // from going below zero.
      grow(first, *node->left, 1);
      if (change == 1) break;
      grow(second, *node->right, 1);
      change -= 2;
      continue;
    }
    bool moved = false;
    // With sides of 4 and 2 cells, minimums of 1 and a change of -5, the passes leave 1 and 1; the
    // last -1 finds no taker and is dropped.
    if (first.*axis.cells > first_min) {
      grow(first, *node->left, -1);
      ++change;
      moved = true;
    }
    // The first side may have used up the last cell of the change; without this test the second
    // would shrink too, and `change` would turn positive.
    if (change < 0 && second.*axis.cells > second_min) {
      grow(second, *node->right, -1);
      ++change;
      moved = true;
    }
    if (!moved) break;
  }
}

}  // namespace

MinSize compute_min_size(const PaneTree& tree) {
  const auto* node = tree.as_node();
  if (!node || !node->data) return {};
  MinSize left = compute_min_size(*node->left);
  MinSize right = compute_min_size(*node->right);
  if (node->data->direction == SplitDirection::Horizontal) {
    // The extra 1 is the divider: two leaves side by side need 3 columns and 1 row.
    return {left.cols + right.cols + 1, std::max(left.rows, right.rows)};
  }
  return {std::max(left.cols, right.cols), left.rows + right.rows + 1};
}

void adjust_x_size(PaneTree& tree, std::int64_t change, std::size_t cell_width, std::uint32_t dpi) {
  adjust(kX, tree, change, cell_width, dpi);
}

void adjust_y_size(PaneTree& tree, std::int64_t change, std::size_t cell_height,
                   std::uint32_t dpi) {
  adjust(kY, tree, change, cell_height, dpi);
}

void apply_sizes_from_splits(const PaneTree& tree, const TerminalSize& size) {
  if (const auto* node = tree.as_node()) {
    if (!node->data) return;
    // Below a split the recorded sides count and `size` is ignored, so the nodes must hold their
    // new sizes before this call.
    apply_sizes_from_splits(*node->left, node->data->first);
    apply_sizes_from_splits(*node->right, node->data->second);
  } else if (const auto* leaf = tree.as_leaf()) {
    (void)(*leaf)->resize(size);  // a pane that refuses keeps its size
  }
}

void set_split_cells(PaneTree& tree, std::size_t cell_width, std::size_t cell_height,
                     std::uint32_t dpi) {
  auto* node = tree.as_node();
  if (!node || !node->data) return;
  for (TerminalSize* side : {&node->data->first, &node->data->second}) {
    // Cell counts stay as they are; only pixels and dpi change, and no pane is resized.
    side->pixel_width = detail::saturating_mul(side->cols, cell_width);
    side->pixel_height = detail::saturating_mul(side->rows, cell_height);
    side->dpi = dpi;
  }
  set_split_cells(*node->left, cell_width, cell_height, dpi);
  set_split_cells(*node->right, cell_width, cell_height, dpi);
}

bool tree_contains_pane(const PaneTree& tree, PaneId pane_id) {
  if (const auto* node = tree.as_node()) {
    return tree_contains_pane(*node->left, pane_id) || tree_contains_pane(*node->right, pane_id);
  }
  if (const auto* leaf = tree.as_leaf()) return (*leaf)->pane_id() == pane_id;
  return false;
}

namespace {

// Counts `index` down over the leaves on the way.
const std::shared_ptr<Pane>* pane_at(const PaneTree& tree, std::size_t& index) {
  if (const auto* node = tree.as_node()) {
    // The index is shared by reference, so leaves passed on the left are already deducted on the
    // right: index 2 with two leaves on the left arrives as 0 and picks the right's first leaf.
    if (const auto* found = pane_at(*node->left, index)) return found;
    return pane_at(*node->right, index);
  }
  if (const auto* leaf = tree.as_leaf()) {
    if (index == 0) return leaf;
    --index;
  }
  return nullptr;
}

}  // namespace

// The result points at a leaf's shared pointer and does not itself keep the pane alive.
const std::shared_ptr<Pane>* pane_at_index(const PaneTree& tree, std::size_t index) {
  return pane_at(tree, index);
}

std::optional<TerminalSize> compute_size_from_panes(PaneTree& tree) {
  if (const auto* leaf = tree.as_leaf()) {
    RenderableDimensions d = (*leaf)->get_dimensions();
    TerminalSize size;
    size.rows = d.viewport_rows;
    size.cols = d.cols;
    size.pixel_width = d.pixel_width;
    size.pixel_height = d.pixel_height;
    size.dpi = d.dpi;
    return size;
  }
  auto* node = tree.as_node();
  if (!node || !node->data) return std::nullopt;
  // Children come first, so nested splits are current before size() adds up this node. A side that
  // yields no size keeps its recorded one.
  if (auto left = compute_size_from_panes(*node->left)) node->data->first = *left;
  if (auto right = compute_size_from_panes(*node->right)) node->data->second = *right;
  return node->data->size();
}

void apply_pane_size(SplitDirectionAndSize& split, const TerminalSize& size) {
  std::size_t cell_width = size.pixel_width / detail::at_least_one(size.cols);
  std::size_t cell_height = size.pixel_height / detail::at_least_one(size.rows);
  auto rest = [](std::size_t whole, std::size_t first) {
    // Of 80 columns with a first side of 40, one goes to the divider and 39 remain. The test keeps
    // the unsigned subtraction from wrapping.
    return whole > first ? whole - (first + 1) : 0;
  };
  if (split.direction == SplitDirection::Horizontal) {
    split.first.rows = size.rows;
    split.second.rows = size.rows;
    split.second.cols = rest(size.cols, split.first.cols);
  } else {
    split.first.cols = size.cols;
    split.second.cols = size.cols;
    split.second.rows = rest(size.rows, split.first.rows);
  }
  for (TerminalSize* side : {&split.first, &split.second}) {
    side->pixel_width = detail::saturating_mul(side->cols, cell_width);
    side->pixel_height = detail::saturating_mul(side->rows, cell_height);
  }
}

}  // namespace mux
