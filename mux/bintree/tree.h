#pragma once

// A binary tree whose leaves carry an L and whose inner nodes carry an
// optional N, and a cursor that walks and edits it in place. A tab keeps its
// split layout in one (leaves: panes, nodes: split direction and sizes);
// every structural edit takes the tree into a cursor, walks, edits and turns
// the cursor back into a tree.
//
//   auto cursor = std::move(tree).cursor();
//   do { if (L* leaf = cursor.leaf_mut()) ...; } while (cursor.preorder_next());
//   tree = std::move(cursor).tree();
//
// A cursor owns the whole tree: the part below it through `it`, the rest
// through the path of steps back to the root. Every move or edit either
// succeeds or returns false and leaves the tree as it was.

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace mux::tree {

enum class Side { Left, Right };

template <class L, class N>
class Cursor;

template <class L, class N>
class Tree {
 public:
  struct Node {
    std::unique_ptr<Tree> left;
    std::unique_ptr<Tree> right;
    std::optional<N> data;
  };

  Tree() = default;  // Empty
  static Tree leaf(L value) {
    Tree t;
    t.v_.template emplace<2>(std::move(value));
    return t;
  }
  static Tree node(Tree left, Tree right, std::optional<N> data) {
    Tree t;
    t.v_.template emplace<1>(Node{std::make_unique<Tree>(std::move(left)),
                                  std::make_unique<Tree>(std::move(right)), std::move(data)});
    return t;
  }

  Tree(Tree&&) noexcept = default;
  Tree& operator=(Tree&&) noexcept = default;

  bool is_empty() const { return v_.index() == 0; }
  const Node* as_node() const { return std::get_if<1>(&v_); }
  Node* as_node() { return std::get_if<1>(&v_); }
  const L* as_leaf() const { return std::get_if<2>(&v_); }
  L* as_leaf() { return std::get_if<2>(&v_); }

  std::size_t num_leaves() const {
    if (const Node* n = as_node()) return n->left->num_leaves() + n->right->num_leaves();
    return as_leaf() ? 1 : 0;
  }

  Cursor<L, N> cursor() && { return Cursor<L, N>(std::move(*this)); }

 private:
  std::variant<std::monostate, Node, L> v_;
};

template <class L, class N>
class Cursor {
 public:
  using TreeT = Tree<L, N>;

  explicit Cursor(TreeT tree) : it_(std::move(tree)) {}
  Cursor(Cursor&&) noexcept = default;
  Cursor& operator=(Cursor&&) noexcept = default;

  bool is_leaf() const { return it_.as_leaf() != nullptr; }
  bool is_top() const { return path_ == nullptr; }
  // Which child of its parent the cursor stands on; none at the root.
  std::optional<Side> side() const {
    if (!path_) return std::nullopt;
    return path_->side;
  }
  L* leaf_mut() { return it_.as_leaf(); }
  // The node's optional data; null when the cursor is not at a node.
  std::optional<N>* node_mut() {
    auto* n = it_.as_node();
    return n ? &n->data : nullptr;
  }
  const TreeT& subtree() const { return it_; }
  TreeT& subtree_mut() { return it_; }

  // From the cursor up: which side the lower position is on and the data of
  // that parent.
  std::vector<std::pair<Side, const std::optional<N>*>> path_to_root() const {
    std::vector<std::pair<Side, const std::optional<N>*>> out;
    for (const Step* s = path_.get(); s; s = s->up.get()) out.emplace_back(s->side, &s->data);
    return out;
  }
  // The data of the parent node, when there is a parent.
  const std::optional<N>* parent_data() const { return path_ ? &path_->data : nullptr; }

  bool go_left() { return go_down(Side::Left); }
  bool go_right() { return go_down(Side::Right); }

  bool go_up() {
    if (!path_) return false;
    std::unique_ptr<Step> step = std::move(path_);
    TreeT here = std::move(it_);
    if (step->side == Side::Left) {
      it_ = TreeT::node(std::move(here), std::move(step->sibling), std::move(step->data));
    } else {
      it_ = TreeT::node(std::move(step->sibling), std::move(here), std::move(step->data));
    }
    path_ = std::move(step->up);
    return true;
  }

  // The next position in preorder (node before children, left before right);
  // false at the end of the walk, with the cursor at the root.
  bool preorder_next() { return step_order(Side::Left); }
  // The mirror walk: node, right subtree, left subtree.
  bool reverse_preorder_next() { return step_order(Side::Right); }

  TreeT tree() && {
    while (go_up()) {
    }
    return std::move(it_);
  }

  // At the root of an empty tree: the tree becomes a leaf holding `value`.
  // Otherwise false and `value` is left untouched.
  bool assign_top(L&& value) {
    if (path_ || !it_.is_empty()) return false;
    it_ = TreeT::leaf(std::move(value));
    return true;
  }

  struct Unsplit {
    L leaf;
    std::optional<N> parent_data;
  };
  // At a leaf that is not the root: the leaf and its parent go, the sibling
  // subtree takes the parent's place and the cursor stands on it.
  std::optional<Unsplit> unsplit_leaf() {
    if (!path_ || !is_leaf()) return std::nullopt;
    std::unique_ptr<Step> step = std::move(path_);
    Unsplit out{std::move(*it_.as_leaf()), std::move(step->data)};
    it_ = std::move(step->sibling);
    path_ = std::move(step->up);
    return out;
  }

  // At a leaf: it becomes a node without data, the old leaf on the left and
  // a new leaf holding `value` on the right; the cursor stands on the node.
  bool split_leaf_and_insert_right(L value) {
    if (!is_leaf()) return false;
    it_ = TreeT::node(std::move(it_), TreeT::leaf(std::move(value)), std::nullopt);
    return true;
  }
  // At a node: the whole subtree moves to the right of a new node without
  // data whose left child is a leaf holding `value`.
  bool split_node_and_insert_left(L value) {
    if (!it_.as_node()) return false;
    it_ = TreeT::node(TreeT::leaf(std::move(value)), std::move(it_), std::nullopt);
    return true;
  }
  bool split_node_and_insert_right(L value) {
    if (!it_.as_node()) return false;
    it_ = TreeT::node(std::move(it_), TreeT::leaf(std::move(value)), std::nullopt);
    return true;
  }

 private:
  struct Step {
    Side side;
    TreeT sibling;
    std::optional<N> data;
    std::unique_ptr<Step> up;
  };

  bool go_down(Side side) {
    auto* n = it_.as_node();
    if (!n) return false;
    auto step = std::make_unique<Step>();
    step->side = side;
    step->data = std::move(n->data);
    step->up = std::move(path_);
    TreeT down;
    if (side == Side::Left) {
      step->sibling = std::move(*n->right);
      down = std::move(*n->left);
    } else {
      step->sibling = std::move(*n->left);
      down = std::move(*n->right);
    }
    it_ = std::move(down);
    path_ = std::move(step);
    return true;
  }

  // `first`: the side a walk enters first (Left for preorder).
  bool step_order(Side first) {
    Side second = first == Side::Left ? Side::Right : Side::Left;
    if (!is_leaf()) return go_down(first);
    while (path_) {
      bool was_first = path_->side == first;
      go_up();
      if (was_first) return go_down(second);
    }
    return false;
  }

  TreeT it_;
  std::unique_ptr<Step> path_;
};

}  // namespace mux::tree
