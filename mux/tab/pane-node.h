#pragma once

// The protocol's form of a tab's split tree: splits with their sizes and
// leaves describing each pane (ids, title, size, working directory, cursor,
// position in the tab). A tab exports its tree this way and a client tab
// rebuilds its tree from one.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "mux/bintree/tree.h"
#include "mux/tab/split-tree.h"
#include "url/url.h"

namespace mux {

struct PaneEntry {
  WindowId window_id = 0;
  TabId tab_id = 0;
  PaneId pane_id = 0;
  std::string title;
  TerminalSize size;
  std::optional<url::Url> working_dir;
  bool is_active_pane = false;
  bool is_zoomed_pane = false;
  std::string workspace;
  StableCursorPosition cursor_pos;
  StableRowIndex physical_top = 0;
  std::size_t top_row = 0;
  std::size_t left_col = 0;
  std::optional<std::string> tty_name;
};

class PaneNode {
 public:
  struct Empty {};
  struct Split {
    std::unique_ptr<PaneNode> left;
    std::unique_ptr<PaneNode> right;
    SplitDirectionAndSize node;
  };
  using Leaf = PaneEntry;

  PaneNode() = default;
  PaneNode(Split split) : v_(std::move(split)) {}
  PaneNode(Leaf leaf) : v_(std::move(leaf)) {}

  const Split* as_split() const { return std::get_if<Split>(&v_); }
  const Leaf* as_leaf() const { return std::get_if<Leaf>(&v_); }
  bool is_empty() const { return std::holds_alternative<Empty>(v_); }

  // The window and tab of the first leaf, left to right.
  std::optional<std::pair<WindowId, TabId>> window_and_tab_ids() const;
  std::optional<TerminalSize> root_size() const;
  // A split tree with the entries as leaves.
  tree::Tree<PaneEntry, SplitDirectionAndSize> into_tree() const;

 private:
  std::variant<Empty, Split, Leaf> v_;
};

// Exports a tab's tree; `left_col` and `top_row` place the subtree in the
// tab. A split node without data is a fatal programming error.
PaneNode pane_tree(const PaneTree& tree, TabId tab_id, WindowId window_id,
                   const std::shared_ptr<Pane>& active, const std::shared_ptr<Pane>& zoomed,
                   const std::string& workspace, std::size_t left_col, std::size_t top_row);

// Builds a tree of panes from an exported one; `make_pane` gives the pane of
// each entry, left before right. The panes of entries marked active or
// zoomed land in those slots (a later entry replacing an earlier one).
PaneTree build_from_pane_tree(
    const tree::Tree<PaneEntry, SplitDirectionAndSize>& tree,
    const std::function<std::shared_ptr<Pane>(const PaneEntry&)>& make_pane,
    std::shared_ptr<Pane>& active, std::shared_ptr<Pane>& zoomed);

}  // namespace mux
