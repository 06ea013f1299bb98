// Export of split trees to the protocol form and back.

#include "mux/tab/pane-node.h"

#include "errors/panic.h"

namespace mux {

// Turns a tab's live split tree into plain entries and builds a tree of panes from such entries.
// pane_tree walks the tree top down, hands each side its position in the tab and reads the panes
// into PaneEntry leaves. into_tree recasts that result as the binary tree type which
// build_from_pane_tree takes. On the way back the caller's function supplies the panes, and the
// active and zoomed marks come out through two reference slots.
std::optional<std::pair<WindowId, TabId>> PaneNode::window_and_tab_ids() const {
  if (const Leaf* leaf = as_leaf()) return std::pair{leaf->window_id, leaf->tab_id};
  if (const Split* split = as_split()) {
    // An empty left side yields no ids, so the search moves on to the right.
    if (auto ids = split->left->window_and_tab_ids()) return ids;
    return split->right->window_and_tab_ids();
  }
  return std::nullopt;
}

std::optional<TerminalSize> PaneNode::root_size() const {
  if (const Leaf* leaf = as_leaf()) return leaf->size;
  if (const Split* split = as_split()) return split->node.size();
  return std::nullopt;
}

tree::Tree<PaneEntry, SplitDirectionAndSize> PaneNode::into_tree() const {
  using EntryTree = tree::Tree<PaneEntry, SplitDirectionAndSize>;
  if (const Leaf* leaf = as_leaf()) return EntryTree::leaf(*leaf);
  if (const Split* split = as_split()) {
    return EntryTree::node(split->left->into_tree(), split->right->into_tree(), split->node);
  }
  return EntryTree();
}

namespace {

// Most panes of a listing share the working directory of the pane listed
// before them: its parsed form is kept, per thread, for the next one.
std::optional<url::Url> pane_working_dir_url(const std::optional<std::string>& text) {
  thread_local std::string last_text;
  thread_local std::optional<url::Url> last_url;
  if (!text) return std::nullopt;
  // A text that gave no URL never counts as a hit, because last_url is then empty, and it is
  // parsed again. Text and URL are replaced together so that they stay a pair.
  if (!last_url || *text != last_text) {
    last_url = url::parse_optional(text);
    last_text = *text;
  }
  return last_url;
}

}  // namespace

PaneNode pane_tree(const PaneTree& tree, TabId tab_id, WindowId window_id,
                   const std::shared_ptr<Pane>& active, const std::shared_ptr<Pane>& zoomed,
                   const std::string& workspace, std::size_t left_col, std::size_t top_row) {
  if (const auto* node = tree.as_node()) {
    if (!node->data) errors::panic("pane_tree: a split node has no sizes");
    const SplitDirectionAndSize& split = *node->data;
    PaneNode left =
        pane_tree(*node->left, tab_id, window_id, active, zoomed, workspace, left_col, top_row);
    bool across = split.direction == SplitDirection::Horizontal;
    // The right side begins past the first side and its one-cell divider: with left_col 0 and a
    // first side 40 columns wide it starts at column 41 and keeps top_row.
    PaneNode right = pane_tree(*node->right, tab_id, window_id, active, zoomed, workspace,
                               across ? left_col + split.first.cols + 1 : left_col,
                               across ? top_row : top_row + split.first.rows + 1);
    return PaneNode::Split{std::make_unique<PaneNode>(std::move(left)),
                           std::make_unique<PaneNode>(std::move(right)), split};
  }
  if (const auto* leaf = tree.as_leaf()) {
    const Pane& pane = **leaf;
    RenderableDimensions dims = pane.get_dimensions();
    PaneEntry entry;
    entry.window_id = window_id;
    entry.tab_id = tab_id;
    entry.pane_id = pane.pane_id();
    entry.title = pane.get_title();
    entry.size.rows = dims.viewport_rows;
    entry.size.cols = dims.cols;
    entry.size.pixel_width = dims.pixel_width;
    entry.size.pixel_height = dims.pixel_height;
    entry.size.dpi = dims.dpi;
    entry.working_dir =
        pane_working_dir_url(pane.get_current_working_dir(CachePolicy::AllowCached));
    // Panes are matched by id; a null active or zoomed pane marks no entry.
    entry.is_active_pane = active && active->pane_id() == entry.pane_id;
    entry.is_zoomed_pane = zoomed && zoomed->pane_id() == entry.pane_id;
    entry.workspace = workspace;
    entry.cursor_pos = pane.get_cursor_position();
    entry.physical_top = dims.physical_top;
    entry.top_row = top_row;
    entry.left_col = left_col;
    entry.tty_name = pane.tty_name();
    return entry;
  }
  return {};
}

PaneTree build_from_pane_tree(
    const tree::Tree<PaneEntry, SplitDirectionAndSize>& tree,
    const std::function<std::shared_ptr<Pane>(const PaneEntry&)>& make_pane,
    std::shared_ptr<Pane>& active, std::shared_ptr<Pane>& zoomed) {
  if (const auto* node = tree.as_node()) {
    // Two statements fix the order of the make_pane calls; as arguments of one call the sides
    // could be built in either order.
    PaneTree left = build_from_pane_tree(*node->left, make_pane, active, zoomed);
    PaneTree right = build_from_pane_tree(*node->right, make_pane, active, zoomed);
    return PaneTree::node(std::move(left), std::move(right), node->data);
  }
  if (const auto* entry = tree.as_leaf()) {
    std::shared_ptr<Pane> pane = make_pane(*entry);
    // The slots are filled before the move below empties `pane`. They are not cleared first, so
    // without a marked entry the caller's values stay.
    if (entry->is_zoomed_pane) zoomed = pane;
    if (entry->is_active_pane) active = pane;
    return PaneTree::leaf(std::move(pane));
  }
  return PaneTree();
}

}  // namespace mux
