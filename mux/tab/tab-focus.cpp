// The active pane, navigation by direction and recency, zoom, swapping and
// rotation.

#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/tab/tab.h"

namespace mux {

// Moves focus between a tab's panes, zooms one pane over the whole tab, and changes which pane
// sits at which place in the split tree. The methods share Inner, guarded by mutex_: in.active is
// a leaf's index in tree order, in.zoomed overrides it, and in.recency chooses between neighbours.
// A focus change has a fixed order: read the previous pane, set in.active, tag recency, then call
// advise_focus_change, which compares the previous pane with the one now active and tells both
// panes and the host. Methods that take an Inner expect the lock to be held.
void Tab::advise_focus_change(Inner& in, const std::shared_ptr<Pane>& previous) {
  std::shared_ptr<Pane> current = active_pane(in);
  if (!previous && current) {
    current->focus_changed(true);
    if (host_) host_->pane_focused(current->pane_id());
  } else if (previous && current && previous->pane_id() != current->pane_id()) {
    previous->focus_changed(false);
    current->focus_changed(true);
    if (host_) host_->pane_focused(current->pane_id());
  } else if (previous && !current) {
    previous->focus_changed(false);
  }
}

// A pane that already has focus is left alone, without a new recency tag. While zoomed, the
// request is dropped if the host's options forbid unzooming; otherwise the zoom ends first, even
// if the pane then turns out not to be in this tab. The pane must not be null.
void Tab::set_active_pane(const std::shared_ptr<Pane>& pane) {
  std::lock_guard lock(mutex_);
  Inner& in = inner_;
  std::shared_ptr<Pane> current = active_pane(in);
  if (current && current->pane_id() == pane->pane_id()) return;
  if (in.zoomed) {
    if (host_ && !host_->options().unzoom_on_switch_pane) return;
    toggle_zoom_locked(in);
  }
  for (const PositionedPane& p : positioned_panes(in, false)) {
    if (p.pane->pane_id() != pane->pane_id()) continue;
    // Read again because ending the zoom can change the answer: active_pane gave the zoomed pane
    // before, and gives the leaf at in.active now.
    std::shared_ptr<Pane> previous = active_pane(in);
    in.active = p.index;
    in.recency.tag(p.index);
    advise_focus_change(in, previous);
    return;
  }
}

// The index must be in tree order, as positioned_panes numbers the panes when it ignores zoom; it
// is stored as given.
void Tab::set_active_idx(std::size_t index) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<Pane> previous = active_pane(inner_);
  inner_.active = index;
  inner_.recency.tag(index);
  advise_focus_change(inner_, previous);
}

namespace {

// The ranges are half-open, so ranges that merely meet do not overlap: 0 to 10 and 10 to 20 give
// max 10 < min 10, which is false.
bool ranges_overlap(std::size_t a_start, std::size_t a_len, std::size_t b_start,
                    std::size_t b_len) {
  return std::max(a_start, b_start) < std::min(a_start + a_len, b_start + b_len);
}

// The 1 is the cell taken by the divider between neighbours. A pane at left 0 with width 40 is the
// left neighbour of an active pane at left 41, since 0 + 40 + 1 == 41, provided their rows
// overlap. Adding on p's side avoids subtracting from an unsigned coordinate that may be 0.
bool touches(PaneDirection direction, const PositionedPane& active, const PositionedPane& p) {
  switch (direction) {
    case PaneDirection::Up:
      return p.top + p.height + 1 == active.top &&
             ranges_overlap(p.left, p.width, active.left, active.width);
    case PaneDirection::Down:
      return p.top == active.top + active.height + 1 &&
             ranges_overlap(p.left, p.width, active.left, active.width);
    case PaneDirection::Left:
      return p.left + p.width + 1 == active.left &&
             ranges_overlap(p.top, p.height, active.top, active.height);
    case PaneDirection::Right:
      return p.left == active.left + active.width + 1 &&
             ranges_overlap(p.top, p.height, active.top, active.height);
    default:
      return false;
  }
}

}  // namespace

std::optional<std::size_t> Tab::get_pane_direction(PaneDirection direction, bool ignore_zoom,
                                                    std::optional<PaneId> from) {
  std::lock_guard lock(mutex_);
  return pane_direction(inner_, direction, ignore_zoom, from);
}

std::optional<std::size_t> Tab::pane_direction(Inner& in, PaneDirection direction,
                                               bool ignore_zoom, std::optional<PaneId> from) {
  // With zoom respected, the list holds just the zoomed pane under index 0, so the four directions
  // find no neighbour, and Next and Prev give 0.
  auto panes = positioned_panes(in, !ignore_zoom);
  auto active = std::find_if(panes.begin(), panes.end(), [&](auto& p) {
    return from ? p.pane->pane_id() == *from : p.is_active;
  });
  // An unknown `from` is an error for the caller to see, while a tab without an active pane falls
  // back to the first index.
  if (active == panes.end()) return from ? std::nullopt : std::optional<std::size_t>(0);

  if (direction == PaneDirection::Next || direction == PaneDirection::Prev) {
    std::size_t max = 0;
    for (const PositionedPane& p : panes) max = std::max(max, p.index);
    // Next and Prev wrap round: with three panes, Next from 2 gives 0 and Prev from 0 gives 2.
    if (direction == PaneDirection::Next) return active->index == max ? 0 : active->index + 1;
    return active->index == 0 ? max : active->index - 1;
  }

  std::optional<std::size_t> best;
  std::size_t best_score = 0;
  for (const PositionedPane& p : panes) {
    if (!touches(direction, *active, p)) continue;
    std::size_t score = 1 + in.recency.score(p.index);
    // Among several touching panes the highest recency score wins. On a tie the later pane in tree
    // order replaces the earlier one, because only a strictly greater best score is kept.
    if (best && best_score > score) continue;
    best = p.index;
    best_score = score;
  }
  return best;
}

void Tab::activate_pane_direction(PaneDirection direction, std::optional<PaneId> from) {
  {
    std::lock_guard lock(mutex_);
    Inner& in = inner_;
    if (in.zoomed) {
      if (host_ && !host_->options().unzoom_on_switch_pane) return;
      toggle_zoom_locked(in);
    }
    // Calls the variant that takes an Inner, since get_pane_direction would take the lock already
    // held here. The zoom has ended by now, so the search sees the whole tree.
    std::optional<std::size_t> neighbour = pane_direction(in, direction, false, from);
    if (neighbour) {
      std::shared_ptr<Pane> previous = active_pane(in);
      in.active = *neighbour;
      in.recency.tag(*neighbour);
      advise_focus_change(in, previous);
    }
  }
  // Without the tab's lock: the registry takes its windows' lock first and
  // the tab's within it when it prunes.
  if (host_) {
    if (auto window = host_->window_containing_tab(tab_id_)) host_->window_invalidated(*window);
  }
}

void Tab::toggle_zoom_locked(Inner& in) {
  TerminalSize current = in.size;
  if (in.zoomed) {
    // The zoom must be cleared before resize_tree runs, or that would resize the zoomed pane
    // instead of the tree. Resetting in.size to the size the tree was laid out for makes the
    // difference come out right: zoomed at 80 columns and since grown to 100, the tree gains 20.
    in.zoomed.reset();
    auto panes = positioned_panes(in, false);
    if (in.active < panes.size()) panes[in.active].pane->set_zoomed(false);
    in.size = in.size_before_zoom;
    resize_tree(in, current);
  } else {
    // Saved so that unzooming knows which size the untouched tree still has, whatever resizes
    // arrive in between.
    in.size_before_zoom = in.size;
    if (std::shared_ptr<Pane> active = active_pane(in)) {
      active->set_zoomed(true);
      (void)active->resize(in.size);
      in.zoomed = std::move(active);
    }
  }
  notify_resized();
}

void Tab::toggle_zoom() {
  std::lock_guard lock(mutex_);
  toggle_zoom_locked(inner_);
}

// Returns the state before the call, so a caller can restore it later.
bool Tab::set_zoomed(bool zoomed) {
  std::lock_guard lock(mutex_);
  bool before = inner_.zoomed != nullptr;
  if (before != zoomed) toggle_zoom_locked(inner_);
  return before;
}

// Resizes every pane to its place in the tree. A zoomed pane is shown over
// the whole tab, so it keeps the tab's size, and the tree keeps the size it
// was laid out for when zoom began.
void Tab::apply_layout(Inner& in) {
  apply_sizes_from_splits(in.tree, in.zoomed ? in.size_before_zoom : in.size);
  if (in.zoomed) (void)in.zoomed->resize(in.size);
}

void Tab::swap_active_with_index(std::size_t pane_index, bool keep_focus) {
  std::lock_guard lock(mutex_);
  Inner& in = inner_;
  std::size_t active_index = in.active;
  if (!active_pane(in)) return;
  logging::trace(kTabLogTarget, "swap_active_with_index: pane_index {} active {}", pane_index,
                 active_index);

  auto panes = positioned_panes(in, false);
  if (pane_index >= panes.size()) {
    logging::trace(kTabLogTarget, "didn't find pane {}", pane_index);
    return;
  }
  if (active_index >= panes.size()) {
    logging::trace(kTabLogTarget, "didn't find active {}", active_index);
    return;
  }
  // The pane in the tree at the active index: while zoomed that may be
  // another pane than the zoomed one, which must not be copied into the tree.
  std::shared_ptr<Pane> active = panes[active_index].pane;
  std::shared_ptr<Pane> other = panes[pane_index].pane;

  // The cursor takes the tree out of Inner, so in.tree must be put back before anything else reads
  // it. The index checks above return before this point.
  PaneCursor cursor = std::move(in.tree).cursor();
  std::size_t index = 0;
  do {
    auto* leaf = cursor.leaf_mut();
    // In a do-while loop, continue jumps to the condition, so the cursor still advances past a
    // split node.
    if (!leaf) continue;
    if (index == pane_index) *leaf = active;
    if (index == active_index) *leaf = other;
    ++index;
  } while (cursor.preorder_next());
  in.tree = std::move(cursor).tree();
  apply_layout(in);

  if (keep_focus) {
    // After the swap the old active index holds the other pane, so that one loses focus and the
    // moved pane regains it at its new index.
    std::shared_ptr<Pane> previous = active_pane(in);
    in.active = pane_index;
    in.recency.tag(pane_index);
    advise_focus_change(in, previous);
  } else {
    // The index stays and its pane has changed, so the pane saved before the swap serves as the
    // previous one.
    advise_focus_change(in, active);
  }
}

void Tab::rotate_clockwise() {
  std::lock_guard lock(mutex_);
  Inner& in = inner_;
  auto panes = positioned_panes(in, false);
  if (panes.empty()) return;
  // Starting with the last pane in hand, each leaf takes the carried pane and gives up its own: A
  // B C becomes C A B. The splits keep their places, so apply_layout then fits the panes to their
  // new sizes.
  std::shared_ptr<Pane> carried = panes.back().pane;
  PaneCursor cursor = std::move(in.tree).cursor();
  do {
    if (auto* leaf = cursor.leaf_mut()) std::swap(*leaf, carried);
  } while (cursor.preorder_next());
  in.tree = std::move(cursor).tree();
  apply_layout(in);
  notify_resized();
}

void Tab::rotate_counter_clockwise() {
  std::lock_guard lock(mutex_);
  Inner& in = inner_;
  auto panes = positioned_panes(in, false);
  if (panes.empty()) return;
  // The mirror of the clockwise walk: with the first pane in hand and the leaves visited from last
  // to first, A B C becomes B C A.
  std::shared_ptr<Pane> carried = panes.front().pane;
  PaneCursor cursor = std::move(in.tree).cursor();
  do {
    if (auto* leaf = cursor.leaf_mut()) std::swap(*leaf, carried);
  } while (cursor.reverse_preorder_next());
  in.tree = std::move(cursor).tree();
  apply_layout(in);
  // Sent as for the clockwise rotation, so that views show the new order.
  notify_resized();
}

}  // namespace mux
