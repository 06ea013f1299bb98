// Taking panes out of a tab, and replacing its tree with one sent by a
// server.

#include <fmt/format.h>

#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/tab/tab.h"

namespace mux {

// Takes panes out of the split tree and gives their space to the siblings left behind, or replaces
// the whole tree with one described by a server. The public removal methods take the lock and pass
// remove_pane_if a test; it walks the tree, collapses the split above a matching leaf, resizes
// what remains and corrects in.active. With `kill` set, the host is asked to remove the panes
// later; without it, the caller receives them alive. The tree is moved into a cursor during a walk
// and must be moved back into Inner before resize_tree or positioned_panes can use it.
std::vector<std::shared_ptr<Pane>> Tab::remove_pane_if(Inner& in, const Test& test, bool kill) {
  std::optional<PaneId> zoomed_id;
  if (in.zoomed) zoomed_id = in.zoomed->pane_id();
  // While zoomed the tree is still laid out for the size it had then.
  const TerminalSize root_size = in.zoomed ? in.size_before_zoom : in.size;
  const std::size_t cell_width = root_size.pixel_width / detail::at_least_one(root_size.cols);
  const std::size_t cell_height = root_size.pixel_height / detail::at_least_one(root_size.rows);
  const std::uint32_t dpi = root_size.dpi;

  std::vector<std::shared_ptr<Pane>> removed;
  std::vector<std::size_t> removed_indices;
  PaneCursor cursor = std::move(in.tree).cursor();
  std::size_t pane_index = 0;
  bool walk_over = false;

  // A pane that stays zoomed keeps the whole tab's size.
  auto resize = [&](const std::shared_ptr<Pane>& pane, const TerminalSize& size) {
    if (pane != in.zoomed) (void)pane->resize(size);
  };

  // The space at the cursor comes from the matching side of its parent's split; the root, or a
  // parent without data, falls back to the size of the whole tree.
  auto available = [&](const PaneCursor& c) -> TerminalSize {
    const std::optional<SplitDirectionAndSize>* parent = c.parent_data();
    if (!parent || !*parent) return root_size;
    return c.side() == tree::Side::Left ? (*parent)->first : (*parent)->second;
  };

  do {
    TerminalSize here = available(cursor);
    if (auto* leaf = cursor.leaf_mut()) {
      std::shared_ptr<Pane> pane = *leaf;
      if (test(pane_index, *pane)) {
        removed_indices.push_back(pane_index);
        // Ending the zoom here also changes the resize helper above: with in.zoomed null, no pane
        // is exempt from resizing any longer.
        if (zoomed_id && *zoomed_id == pane->pane_id()) in.zoomed.reset();
        if (auto gone = cursor.unsplit_leaf()) {
          removed.push_back(std::move(gone->leaf));
          if (gone->parent_data) {
            // The sibling inherits the area of the whole former split, divider included. Pixels
            // are rebuilt from whole cells, so they agree with the cell counts.
            TerminalSize freed;
            freed.cols = gone->parent_data->width();
            freed.rows = gone->parent_data->height();
            freed.pixel_width = detail::saturating_mul(freed.cols, cell_width);
            freed.pixel_height = detail::saturating_mul(freed.rows, cell_height);
            freed.dpi = dpi;
            // The cursor now stands on the sibling that took the split's place: a single pane is
            // resized directly, while a nested split has to share the space out among its own
            // children.
            if (auto* sibling = cursor.leaf_mut()) {
              resize(*sibling, freed);
            } else if (auto* data = cursor.node_mut(); data && *data) {
              apply_pane_size(**data, freed);
            }
          }
        } else {
          // The tab's only pane.
          PaneTree whole = std::move(cursor).tree();
          removed.push_back(std::move(*whole.as_leaf()));
          // Taking the tree out used up the cursor, so it gets an empty tree, which the code after
          // the loop can move back into Inner as usual.
          cursor = PaneTree().cursor();
          walk_over = true;
        }
      } else if (!removed.empty()) {
        resize(pane, here);
      }
      ++pane_index;
    } else if (!removed.empty()) {
      if (auto* data = cursor.node_mut(); data && *data) apply_pane_size(**data, here);
    }
  } while (!walk_over && cursor.preorder_next());
  in.tree = std::move(cursor).tree();

  // A removal that ended the zoom hands the size changes made while zoomed
  // to the tree, as unzooming does, so that the panes fill the tab again.
  if (zoomed_id && !in.zoomed && !in.tree.is_empty()) {
    // resize_tree works from the difference to in.size, so in.size must first name the size the
    // tree is laid out for.
    TerminalSize current = in.size;
    in.size = in.size_before_zoom;
    resize_tree(in, current);
  }

  std::size_t lowered = 0;
  for (std::size_t index : removed_indices) {
    // Counting the active index itself moves focus to the pane before a removed active one. With
    // active 2, removing 0 gives 1, still the same pane; removing 2 also gives 1, the former
    // neighbour. The subtraction stops at 0.
    if (index <= in.active) ++lowered;
  }
  in.active = in.active > lowered ? in.active - lowered : 0;

  if (kill && !removed.empty() && host_) {
    std::vector<PaneId> ids;
    for (const auto& pane : removed) ids.push_back(pane->pane_id());
    host_->remove_panes_later(std::move(ids));
  }
  return removed;
}

// Hands the pane to the caller without killing it, or returns null if the tab does not hold it.
std::shared_ptr<Pane> Tab::remove_pane(PaneId pane_id) {
  std::shared_ptr<Pane> taken;
  {
    std::lock_guard lock(mutex_);
    auto removed = remove_pane_if(
        inner_, [&](std::size_t, const Pane& p) { return p.pane_id() == pane_id; }, false);
    if (!removed.empty()) taken = std::move(removed.front());
  }
  // The pane lives on elsewhere, so no removal tells of the new tree.
  if (taken) notify_resized();
  return taken;
}

bool Tab::kill_pane(PaneId pane_id) {
  std::lock_guard lock(mutex_);
  return !remove_pane_if(
              inner_, [&](std::size_t, const Pane& p) { return p.pane_id() == pane_id; }, true)
              .empty();
}

bool Tab::kill_panes_in_domain(DomainId domain_id) {
  std::lock_guard lock(mutex_);
  return !remove_pane_if(
              inner_, [&](std::size_t, const Pane& p) { return p.domain_id() == domain_id; }, true)
              .empty();
}

bool Tab::prune_dead_panes() {
  std::lock_guard lock(mutex_);
  return !remove_pane_if(
              inner_,
              [&](std::size_t, const Pane& p) {
                bool dead = p.is_dead();
                // A tab without a host has no registry to ask, so there only a dead pane is
                // pruned.
                bool in_mux = !host_ || host_->has_pane(p.pane_id());
                logging::trace(kTabLogTarget, "prune_dead_panes: pane_id={} dead={} in_mux={}",
                               p.pane_id(), dead, in_mux);
                return dead || !in_mux;
              },
              true)
              .empty();
}

void Tab::sync_with_pane_tree(
    const TerminalSize& size, const PaneNode& root,
    const std::function<std::shared_ptr<Pane>(const PaneEntry&)>& make_pane) {
  std::lock_guard lock(mutex_);
  Inner& in = inner_;
  logging::debug(kTabLogTarget, "sync_with_pane_tree with size {}x{}", size.cols, size.rows);

  std::shared_ptr<Pane> active;
  std::shared_ptr<Pane> zoomed;
  PaneTree tree = build_from_pane_tree(root.into_tree(), make_pane, active, zoomed);

  // Index 0 stands if the server marked no pane active. Otherwise the leaves are counted until the
  // id matches, because Inner stores a position and not a pane.
  in.active = 0;
  if (active) {
    PaneCursor cursor = std::move(tree).cursor();
    std::size_t index = 0;
    do {
      auto* leaf = cursor.leaf_mut();
      if (!leaf) continue;
      if ((*leaf)->pane_id() == active->pane_id()) {
        in.active = index;
        in.recency.tag(index);
        break;
      }
      ++index;
    } while (cursor.preorder_next());
    tree = std::move(cursor).tree();
  }

  in.tree = std::move(tree);
  in.zoomed = std::move(zoomed);
  in.size = size;
  // in.size already equals `size`, so the dividers stay as sent unless the panes' minimum asks for
  // more; the call is still needed to push the sizes to the panes and to notify.
  resize_tree(in, size);
  logging::debug(kTabLogTarget, "sync tab: {}x{} zoomed: {} panes: {}", in.size.cols, in.size.rows,
                 in.zoomed != nullptr, positioned_panes(in, true).size());
}

}  // namespace mux
