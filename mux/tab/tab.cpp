// The tab record, its id counter and the read-only views of its layout.

#include "mux/tab/tab.h"

#include <atomic>

#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/registry/mux-tab-host.h"

namespace mux {

namespace {

// Creates tabs with ids from a process-wide atomic counter and answers questions about their
// layout, title and state. Most views go through positioned_panes, which walks the split tree and
// works out each pane's index, offset and size from the splits above it. Even such reading moves
// the tree out of Inner into a cursor and back again, so the lock must be held and no other cursor
// may own the tree meanwhile. The host is told of changes of size and title, in part while the
// lock is held.
std::atomic<TabId> next_tab_id{0};

struct Offset {
  std::size_t left = 0;
  std::size_t top = 0;
};

// The offset of the cursor's position from the steps with data on its path.
Offset offset_of(const PaneCursor& cursor) {
  Offset off;
  for (const auto& [side, data] : cursor.path_to_root()) {
    // A left or upper child shares its parent's origin, so only steps to the right side add
    // anything. Beyond a first side of 40 columns a pane starts at 41, the divider taking column
    // 40; nested splits add up.
    if (!*data || side != tree::Side::Right) continue;
    const SplitDirectionAndSize& split = **data;
    if (split.direction == SplitDirection::Vertical) {
      off.top += split.first.rows + 1;
    } else {
      off.left += split.first.cols + 1;
    }
  }
  return off;
}

}  // namespace

// Without a host given, the registry's host is used. Both sizes start out equal, as a new tab is
// not zoomed.
Tab::Tab(const TerminalSize& size, std::shared_ptr<TabHost> host)
    : tab_id_(next_tab_id.fetch_add(1)), host_(host ? std::move(host) : registry_tab_host()) {
  inner_.size = size;
  inner_.size_before_zoom = size;
}

void Tab::notify_resized() {
  if (host_) host_->tab_resized(tab_id_);
}

// Replaces whatever tree the tab had with a single leaf, and does not resize the pane.
void Tab::assign_pane(std::shared_ptr<Pane> pane) {
  std::lock_guard lock(mutex_);
  PaneCursor cursor = PaneTree().cursor();
  cursor.assign_top(std::move(pane));
  inner_.tree = std::move(cursor).tree();
}

std::vector<PositionedPane> Tab::positioned_panes(Inner& in, bool respect_zoom) const {
  std::vector<PositionedPane> out;
  if (respect_zoom && in.zoomed) {
    PositionedPane p;
    // This 0 is a place in a list of one, not the pane's place in the tree. Callers that compare
    // with in.active or change leaves have to pass respect_zoom as false.
    p.index = 0;
    p.is_active = true;
    p.is_zoomed = true;
    p.width = in.size.cols;
    p.height = in.size.rows;
    p.pixel_width = in.size.pixel_width;
    p.pixel_height = in.size.pixel_height;
    p.pane = in.zoomed;
    out.push_back(std::move(p));
    return out;
  }

  PaneCursor cursor = std::move(in.tree).cursor();
  std::size_t index = 0;
  do {
    auto* leaf = cursor.leaf_mut();
    if (!leaf) continue;
    PositionedPane p;
    p.index = index++;
    p.is_active = p.index == in.active;
    p.is_zoomed = in.zoomed && in.zoomed->pane_id() == (*leaf)->pane_id();
    p.pane = *leaf;
    const TerminalSize* size = &in.size;
    // The nearest split with data above the leaf holds its size, on the side the leaf hangs from.
    // A lone pane has no such split and keeps the size of the tab.
    for (const auto& [side, data] : cursor.path_to_root()) {
      if (!*data) continue;
      size = side == tree::Side::Left ? &(*data)->first : &(*data)->second;
      break;
    }
    Offset off = offset_of(cursor);
    p.left = off.left;
    p.top = off.top;
    p.width = size->cols;
    p.height = size->rows;
    p.pixel_width = size->pixel_width;
    p.pixel_height = size->pixel_height;
    out.push_back(std::move(p));
  } while (cursor.preorder_next());
  in.tree = std::move(cursor).tree();
  return out;
}

std::vector<PositionedPane> Tab::iter_panes() {
  std::lock_guard lock(mutex_);
  return positioned_panes(inner_, true);
}

std::vector<PositionedPane> Tab::iter_panes_ignoring_zoom() {
  std::lock_guard lock(mutex_);
  return positioned_panes(inner_, false);
}

std::vector<PositionedSplit> Tab::iter_splits() {
  std::lock_guard lock(mutex_);
  std::vector<PositionedSplit> out;
  if (inner_.zoomed) return out;
  PaneCursor cursor = std::move(inner_.tree).cursor();
  std::size_t index = 0;
  do {
    if (cursor.is_leaf()) continue;
    // Numbered before the check for data, so that the index matches the count in resize_split_by.
    std::size_t this_index = index++;
    auto* data = cursor.node_mut();
    if (!data || !*data) continue;
    const SplitDirectionAndSize& split = **data;
    Offset off = offset_of(cursor);
    PositionedSplit s;
    s.index = this_index;
    s.direction = split.direction;
    if (split.direction == SplitDirection::Horizontal) {
      // This is the divider's own column: after a first side of 40 columns it lies at 40. The size
      // is the divider's length, here the rows it runs along.
      s.left = off.left + split.first.cols;
      s.top = off.top;
      s.size = split.first.rows;
    } else {
      s.left = off.left;
      s.top = off.top + split.first.rows;
      s.size = split.first.cols;
    }
    out.push_back(s);
  } while (cursor.preorder_next());
  inner_.tree = std::move(cursor).tree();
  return out;
}

std::optional<std::size_t> Tab::count_panes() {
  // Does not wait for the lock, so nullopt means that the count is unknown at the moment, not that
  // the tab is empty.
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  return inner_.tree.num_leaves();
}

bool Tab::contains_pane(PaneId pane_id) {
  std::lock_guard lock(mutex_);
  return tree_contains_pane(inner_.tree, pane_id);
}

// A zoomed pane counts as active whatever in.active says. Null if the tree has no pane at that
// index.
std::shared_ptr<Pane> Tab::active_pane(Inner& in) const {
  if (in.zoomed) return in.zoomed;
  // Every key asks: the pane alone, without placing them all.
  const std::shared_ptr<Pane>* pane = pane_at_index(in.tree, in.active);
  return pane ? *pane : nullptr;
}

std::shared_ptr<Pane> Tab::get_active_pane() {
  std::lock_guard lock(mutex_);
  return active_pane(inner_);
}

std::shared_ptr<Pane> Tab::get_zoomed_pane() {
  std::lock_guard lock(mutex_);
  return inner_.zoomed;
}

TerminalSize Tab::get_size() {
  std::lock_guard lock(mutex_);
  return inner_.size;
}

std::string Tab::get_title() {
  std::lock_guard lock(mutex_);
  return inner_.title;
}

void Tab::set_title(const std::string& title) {
  std::lock_guard lock(mutex_);
  // Setting the same title again sends no notification.
  if (inner_.title == title) return;
  inner_.title = title;
  if (host_) host_->tab_title_changed(tab_id_, title);
}

// Looks at the panes hidden by a zoom too. A tab without panes counts as dead.
bool Tab::is_dead() {
  std::lock_guard lock(mutex_);
  for (const PositionedPane& p : positioned_panes(inner_, false)) {
    if (!p.pane->is_dead()) return false;
  }
  return true;
}

// One pane that objects is enough, even if a zoom hides it; an empty tab can be closed at once.
bool Tab::can_close_without_prompting(CloseReason reason) {
  std::lock_guard lock(mutex_);
  for (const PositionedPane& p : positioned_panes(inner_, false)) {
    if (!p.pane->can_close_without_prompting(reason)) return false;
  }
  return true;
}

PaneNode Tab::codec_pane_tree() {
  // The registry is asked before the tab's lock is taken: pruning takes the
  // registry's lock first and then the tab's.
  std::optional<WindowId> window = host_ ? host_->window_containing_tab(tab_id_) : std::nullopt;
  if (!window) {
    logging::error(kTabLogTarget, "no window contains tab {}", tab_id_);
    return {};
  }
  std::optional<std::string> workspace = host_->window_workspace(*window);
  if (!workspace) {
    logging::error(kTabLogTarget, "window id {} doesn't have a window!?", *window);
    return {};
  }
  std::lock_guard lock(mutex_);
  std::shared_ptr<Pane> active = active_pane(inner_);
  if (inner_.tree.is_empty()) return {};
  return pane_tree(inner_.tree, tab_id_, *window, active, inner_.zoomed, *workspace, 0, 0);
}

void Tab::rebuild_splits_sizes_from_contained_panes() {
  std::lock_guard lock(mutex_);
  // A zoomed pane has the size of the whole tab rather than of its place in the tree, so the
  // splits must not be computed from it.
  if (inner_.zoomed) return;
  // Works upwards, from the panes' sizes to the tab's, the reverse of resize_tree. If no size can
  // be computed, the tab keeps its own.
  if (auto size = compute_size_from_panes(inner_.tree)) inner_.size = *size;
  notify_resized();
}

}  // namespace mux
