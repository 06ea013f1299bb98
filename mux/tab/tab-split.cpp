// Splitting a tab, resizing it, and moving one divider.

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/pane/size-limit.h"
#include "mux/tab/tab.h"

namespace mux {

namespace {

// Computes how a split divides its space, inserts new panes into the tree, and changes sizes for
// the whole tab or a single divider. Sizes flow downwards: the split nodes are adjusted first,
// then apply_sizes_from_splits hands the results to the panes. In a split, first + 1 + second
// cells make up the node, the 1 being the divider. split_size does the arithmetic, split_with_room
// refuses results that do not fit, and insert_split changes the tree once both agree. resize_tree
// works from differences to in.size, which must therefore match the tree's present layout when it
// is not zoomed.
struct CellSize {
  std::size_t width;
  std::size_t height;
};

// Whole pixels per cell, rounded down: 805 pixels over 80 columns give 10. at_least_one keeps a
// zero count from dividing by zero.
CellSize cell_size_of(const TerminalSize& size) {
  return {size.pixel_width / detail::at_least_one(size.cols),
          size.pixel_height / detail::at_least_one(size.rows)};
}

std::string cells_text(const TerminalSize& s) { return fmt::format("{}x{}", s.cols, s.rows); }

}  // namespace

// Gives the sizes of both sides without checking that they fit. A top-level split divides the
// whole tab and ignores pane_index; another one divides that pane and ends a zoom first, so even a
// mere size query can unzoom the tab. An index out of range gives nullopt.
std::optional<SplitDirectionAndSize> Tab::split_size(Inner& in, std::size_t pane_index,
                                                     const SplitRequest& request) {
  CellSize cell = cell_size_of(in.size);
  std::size_t base_cols = in.size.cols;
  std::size_t base_rows = in.size.rows;
  if (!request.top_level) {
    if (in.zoomed) toggle_zoom_locked(in);
    auto panes = positioned_panes(in, true);
    if (pane_index >= panes.size()) return std::nullopt;
    base_cols = panes[pane_index].width;
    base_rows = panes[pane_index].height;
  }

  bool vertical = request.direction == SplitDirection::Vertical;
  std::size_t dimension = vertical ? base_rows : base_cols;
  // At 50 percent of 80 columns, wanted is 40 and rest is 80 - 40 - 1 = 39, the missing cell being
  // the divider. Zero percent is raised to 1 cell. A request of 79 or more leaves rest at 0
  // instead of wrapping below zero, and split_with_room then refuses it.
  std::size_t wanted = request.size.kind == SplitSize::Kind::Percent
                           ? dimension * request.size.value / 100
                           : request.size.value;
  wanted = std::max<std::size_t>(wanted, 1);
  std::size_t rest = dimension > wanted ? dimension - wanted - 1 : 0;

  SplitDirectionAndSize split;
  split.direction = request.direction;
  // The requested size belongs to the new pane, so target_is_second decides which side gets it.
  std::size_t first = request.target_is_second ? rest : wanted;
  std::size_t second = request.target_is_second ? wanted : rest;
  // A vertical split divides the rows and keeps the full width on both sides; a horizontal one
  // divides the columns and keeps the full height.
  auto side = [&](std::size_t along) {
    TerminalSize s;
    s.cols = vertical ? base_cols : along;
    s.rows = vertical ? along : base_rows;
    s.pixel_width = detail::saturating_mul(s.cols, cell.width);
    s.pixel_height = detail::saturating_mul(s.rows, cell.height);
    s.dpi = in.size.dpi;
    return s;
  };
  split.first = side(first);
  split.second = side(second);
  return split;
}

std::optional<SplitDirectionAndSize> Tab::compute_split_size(std::size_t pane_index,
                                                             const SplitRequest& request) {
  std::lock_guard lock(mutex_);
  return split_size(inner_, pane_index, request);
}

errors::Result<SplitDirectionAndSize> Tab::split_with_room(Inner& in, std::size_t pane_index,
                                                           const SplitRequest& request) {
  std::optional<SplitDirectionAndSize> split = split_size(in, pane_index, request);
  if (!split) return errors::failf("invalid pane_index {}; cannot split!", pane_index);

  // A top-level split must also leave the existing panes room for their
  // own minimum, or they would overlap the new pane.
  bool kept_too_small = false;
  if (request.top_level && in.tree.num_leaves() > 1) {
    MinSize min = compute_min_size(in.tree);
    // The side that does not receive the new pane is the one the existing tree has to fit into.
    const TerminalSize& kept = request.target_is_second ? split->first : split->second;
    kept_too_small = kept.cols < min.cols || kept.rows < min.rows;
  }
  // A zero side is how split_size reports that the request did not fit. The sum of both sides is
  // checked as well, since a wanted size larger than the tab is passed on unchanged.
  if (split->first.rows == 0 || split->first.cols == 0 || split->second.rows == 0 ||
      split->second.cols == 0 || split->height() > in.size.rows || split->width() > in.size.cols ||
      kept_too_small) {
    // A request refused, not a fault: one line for whoever reads the log.
    logging::info(kTabLogTarget, "no space for a split in a {} tab: the panes would be {} and {}{}",
                  cells_text(in.size), cells_text(split->first), cells_text(split->second),
                  kept_too_small ? ", too small for the panes kept" : "");
    return errors::fail("No space for split!");
  }
  return *split;
}

// Runs the same checks as an insertion without touching the tree's shape, though like split_size
// it may end a zoom.
errors::Result<SplitDirectionAndSize> Tab::check_split(std::size_t pane_index,
                                                       const SplitRequest& request) {
  std::lock_guard lock(mutex_);
  return split_with_room(inner_, pane_index, request);
}

errors::Result<std::size_t> Tab::split_and_insert(std::size_t pane_index,
                                                  const SplitRequest& request,
                                                  std::shared_ptr<Pane> pane) {
  errors::Result<std::size_t> inserted;
  {
    std::lock_guard lock(mutex_);
    inserted = insert_split(inner_, pane_index, request, std::move(pane));
  }
  // A tree of a new shape: a server's clients ask for it again.
  if (inserted) notify_resized();
  return inserted;
}

errors::Result<std::size_t> Tab::insert_split(Inner& in, std::size_t pane_index,
                                              const SplitRequest& request,
                                              std::shared_ptr<Pane> pane) {
  // Has to come before split_with_room, which would end the zoom by itself for a split that is not
  // top-level.
  if (in.zoomed) return errors::fail("cannot split while zoomed");
  auto split = split_with_room(in, pane_index, request);
  if (!split) return std::unexpected(std::move(split.error()));

  if (request.top_level && in.tree.num_leaves() > 1) {
    // The existing contents shrink to the side they keep; the tab keeps its
    // full size, which the new root spans again.
    TerminalSize full = in.size;
    // Done while the old tree is still the root, because resize_tree sets in.size and treats the
    // tree as filling it. split_with_room has checked the minimum, so the size is not raised above
    // the side kept.
    resize_tree(in, request.target_is_second ? split->first : split->second);
    in.size = full;

    PaneCursor cursor = std::move(in.tree).cursor();
    if (!cursor.is_leaf()) {
      if (request.target_is_second) {
        cursor.split_node_and_insert_right(std::move(pane));
      } else {
        cursor.split_node_and_insert_left(std::move(pane));
      }
      *cursor.node_mut() = *split;
      in.tree = std::move(cursor).tree();
      // A pane added to the right of the root is the last leaf in tree order, one added to the
      // left is the first.
      in.active = request.target_is_second ? in.tree.num_leaves() - 1 : 0;
      in.recency.tag(in.active);
      return in.active;
    }
    in.tree = std::move(cursor).tree();
  }

  PaneCursor cursor = std::move(in.tree).cursor();
  std::size_t index = 0;
  do {
    auto* leaf = cursor.leaf_mut();
    if (!leaf) continue;
    if (index++ != pane_index) continue;

    std::shared_ptr<Pane> existing = *leaf;
    const std::shared_ptr<Pane>& first = request.target_is_second ? existing : pane;
    const std::shared_ptr<Pane>& second = request.target_is_second ? pane : existing;
    // Both panes are resized before the tree changes, so a refusal leaves its shape as it was. The
    // cursor still owns the tree at that point, and it must go back into Inner before returning.
    errors::Result<> resized = first->resize(split->first);
    if (resized) resized = second->resize(split->second);
    if (!resized) {
      in.tree = std::move(cursor).tree();
      return std::unexpected(std::move(resized.error()));
    }
    std::shared_ptr<Pane> keep_second = second;
    *leaf = first;
    cursor.split_leaf_and_insert_right(std::move(keep_second));
    *cursor.node_mut() = *split;
    in.tree = std::move(cursor).tree();

    if (request.target_is_second) {
      in.active = pane_index + 1;
      in.recency.tag(in.active);
    }
    // The level is checked first to avoid placing all panes for nothing. positioned_panes moves
    // in.tree out and back, so the tree has to be restored before this.
    if (logging::max_level() >= logging::Level::Debug) {
      for (const PositionedPane& p : positioned_panes(in, true)) {
        logging::debug(kTabLogTarget, "pane info after split: {}", p.debug_string());
      }
    }
    // The result is the new pane's index. Placed second, it follows the split pane; placed first,
    // it takes over pane_index and the old pane moves up by one.
    return request.target_is_second ? pane_index + 1 : pane_index;
  } while (cursor.preorder_next());
  in.tree = std::move(cursor).tree();
  return errors::failf("invalid pane_index {}; cannot split!", pane_index);
}

void Tab::resize_tree(Inner& in, const TerminalSize& size) {
  if (size.rows == 0 || size.cols == 0) return;
  // Its panes would refuse it: the tab keeps the size they have.
  if (auto bounded = check_terminal_size(size); !bounded) {
    logging::error(kMuxLogTarget, "tab {} keeps its size: {}", tab_id_,
                   bounded.error().to_string());
    return;
  }
  if (in.zoomed) {
    in.size = size;
    (void)in.zoomed->resize(size);
  } else {
    CellSize cell = cell_size_of(size);
    MinSize min = compute_min_size(in.tree);
    // The tab never becomes smaller than its panes' minimum: asked for 5 columns where the tree
    // needs 7, it takes 7, and the pixels are recomputed for 7.
    TerminalSize clamped = size;
    clamped.cols = std::max(size.cols, min.cols);
    clamped.rows = std::max(size.rows, min.rows);
    clamped.pixel_width = detail::saturating_mul(clamped.cols, cell.width);
    clamped.pixel_height = detail::saturating_mul(clamped.rows, cell.height);
    // Going from 80x24 to 100x30 spreads +20 columns and +6 rows over the tree. in.size may be
    // overwritten only after both differences have been taken.
    adjust_x_size(in.tree,
                  static_cast<std::int64_t>(clamped.cols) - static_cast<std::int64_t>(in.size.cols),
                  cell.width, clamped.dpi);
    adjust_y_size(in.tree,
                  static_cast<std::int64_t>(clamped.rows) - static_cast<std::int64_t>(in.size.rows),
                  cell.height, clamped.dpi);
    in.size = clamped;
    set_split_cells(in.tree, cell.width, cell.height, clamped.dpi);
    apply_sizes_from_splits(in.tree, in.size);
  }
  notify_resized();
}

void Tab::resize(const TerminalSize& size) {
  std::lock_guard lock(mutex_);
  resize_tree(inner_, size);
}

// Moves the divider of the node under the cursor by `delta` cells. Each side
// stays at least as large as its own subtree's minimum, and the change is
// handed through both subtrees before the panes below are resized, so the
// layout keeps tiling the node.
void Tab::move_divider(Inner& in, PaneCursor& cursor, std::int64_t delta) {
  auto* data = cursor.node_mut();
  if (!data || !*data) return;
  SplitDirectionAndSize& split = **data;
  CellSize cell = cell_size_of(in.size);
  bool vertical = split.direction == SplitDirection::Vertical;
  // Pointers to members let the same arithmetic serve rows and columns.
  std::size_t TerminalSize::*cells = vertical ? &TerminalSize::rows : &TerminalSize::cols;
  std::size_t MinSize::*min = vertical ? &MinSize::rows : &MinSize::cols;

  auto* node = cursor.subtree_mut().as_node();
  auto first_min = static_cast<std::int64_t>(compute_min_size(*node->left).*min);
  auto second_min = static_cast<std::int64_t>(compute_min_size(*node->right).*min);
  auto first = static_cast<std::int64_t>(split.first.*cells);
  // With sides of 40 and 39, total is 80. If both minimums are 1, high is 80 - 1 - 1 = 78; a delta
  // of 50 wants 90, is clamped to 78 and moves the divider by 38, leaving the second side 1 cell.
  auto total = first + static_cast<std::int64_t>(split.second.*cells) + 1;
  std::int64_t high = total - 1 - second_min;
  // Also guards the clamp below, whose behaviour is undefined if the lower bound exceeds the upper
  // one.
  if (high < first_min) return;  // no room to move either way
  // Avoids signed overflow for a huge positive delta. A negative one cannot overflow, because
  // first is not negative.
  std::int64_t wanted = delta > 0 && first > std::numeric_limits<std::int64_t>::max() - delta
                            ? std::numeric_limits<std::int64_t>::max()
                            : first + delta;
  std::int64_t moved = std::clamp(wanted, first_min, high) - first;
  if (moved == 0) return;

  // The subtrees take the change before the node records it.
  auto adjust = vertical ? adjust_y_size : adjust_x_size;
  std::size_t cell_along = vertical ? cell.height : cell.width;
  // What one side gains the other loses, so total stays the same.
  adjust(*node->left, moved, cell_along, in.size.dpi);
  adjust(*node->right, -moved, cell_along, in.size.dpi);
  split.first.*cells = static_cast<std::size_t>(first + moved);
  split.second.*cells = static_cast<std::size_t>(total - (first + moved) - 1);
  for (TerminalSize* side : {&split.first, &split.second}) {
    side->pixel_width = detail::saturating_mul(side->cols, cell.width);
    side->pixel_height = detail::saturating_mul(side->rows, cell.height);
  }
  apply_sizes_from_splits(*node->left, split.first);
  apply_sizes_from_splits(*node->right, split.second);
}

void Tab::resize_split_by(std::size_t split_index, std::int64_t delta) {
  std::lock_guard lock(mutex_);
  Inner& in = inner_;
  // A zoomed pane hides the dividers, so there is nothing to move.
  if (in.zoomed) return;
  PaneCursor cursor = std::move(in.tree).cursor();
  std::size_t index = 0;
  bool found = false;
  do {
    if (cursor.is_leaf()) continue;
    // Counts the split nodes in tree order, the same numbering iter_splits reports. The count must
    // include nodes without data there and here, or an index would name another divider.
    if (index++ == split_index) {
      move_divider(in, cursor, delta);
      found = true;
      break;
    }
  } while (cursor.preorder_next());
  in.tree = std::move(cursor).tree();
  if (found) {
    // Once for the sizes pushed down from the node, once for the move.
    notify_resized();
    notify_resized();
  }
}

void Tab::adjust_pane_size(PaneDirection direction, std::size_t amount,
                           std::optional<PaneId> pane) {
  std::lock_guard lock(mutex_);
  Inner& in = inner_;
  if (in.zoomed) return;
  // The active pane's index unless a pane is named; a named pane that is not in this tab makes the
  // call do nothing.
  std::size_t target = in.active;
  if (pane) {
    const auto panes = positioned_panes(in, false);
    auto found = std::find_if(panes.begin(), panes.end(),
                              [&](const PositionedPane& p) { return p.pane->pane_id() == *pane; });
    if (found == panes.end()) return;
    target = found->index;
  }
  SplitDirection wanted;
  // The cap keeps a huge amount from turning negative in the cast, and the result can still be
  // negated.
  std::int64_t delta = static_cast<std::int64_t>(
      std::min<std::size_t>(amount, std::numeric_limits<std::int64_t>::max()));
  switch (direction) {
    case PaneDirection::Up:
      wanted = SplitDirection::Vertical;
      delta = -delta;
      break;
    case PaneDirection::Down:
      wanted = SplitDirection::Vertical;
      break;
    case PaneDirection::Left:
      wanted = SplitDirection::Horizontal;
      delta = -delta;
      break;
    case PaneDirection::Right:
      wanted = SplitDirection::Horizontal;
      break;
    default:
      return;  // Next and Prev move no divider
  }

  PaneCursor cursor = std::move(in.tree).cursor();
  std::size_t index = 0;
  bool at_active = false;
  do {
    if (!cursor.is_leaf()) continue;
    if (index++ == target) {
      at_active = true;
      break;
    }
  } while (cursor.preorder_next());

  bool moved = false;
  if (at_active) {
    // Climbs to the nearest enclosing split in the wanted direction and moves its divider,
    // whichever side the pane is on. Right therefore widens a pane left of the divider and narrows
    // one right of it. If no ancestor divides that way, nothing changes and no notification is
    // sent.
    while (cursor.go_up()) {
      auto* data = cursor.node_mut();
      if (*data && (*data)->direction == wanted) {
        move_divider(in, cursor, delta);
        moved = true;
        break;
      }
    }
  }
  in.tree = std::move(cursor).tree();
  if (moved) notify_resized();
}

}  // namespace mux
