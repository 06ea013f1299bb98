// The tree cursor: walk orders, edits through the cursor, and the edge cases
// of single-leaf and empty trees.

#include <gtest/gtest.h>

#include <string>

#include "mux/bintree/tree.h"

namespace mux::tree {
namespace {

using T = Tree<std::string, int>;
using C = Cursor<std::string, int>;

// A left of a node (data 2) holding B and C; the root node has data 1.
T abc() { return T::node(T::leaf("A"), T::node(T::leaf("B"), T::leaf("C"), 2), 1); }

// "n1" for a node with data 1, "n?" for one without data, the leaf text
// for a leaf.
std::string here(C& c) {
  // Both accessors return null when the cursor is on something else. For a node the pointer leads
  // to an optional, hence the double dereference.
  if (auto* leaf = c.leaf_mut()) return *leaf;
  if (auto* data = c.node_mut()) return *data ? "n" + std::to_string(**data) : "n?";
  return "empty";
}

// A node is written as (left data right), with ? for missing data, and an empty tree as a dash.
// The tree of abc() reads (A 1 (B 2 C)).
std::string shape(const T& t) {
  if (auto* leaf = t.as_leaf()) return *leaf;
  if (auto* n = t.as_node()) {
    return "(" + shape(*n->left) + " " + (n->data ? std::to_string(*n->data) : "?") + " " +
           shape(*n->right) + ")";
  }
  return "-";
}

// Consumes the tree and records the starting position before the first step. A finished walk must
// leave the cursor at the top again.
std::vector<std::string> walk(T t, bool reverse, T* back = nullptr) {
  C c = std::move(t).cursor();
  std::vector<std::string> seen{here(c)};
  while (reverse ? c.reverse_preorder_next() : c.preorder_next()) seen.push_back(here(c));
  EXPECT_TRUE(c.is_top());
  if (back) *back = std::move(c).tree();
  return seen;
}

TEST(TreeTest, WalkOrders) {
  EXPECT_EQ(walk(abc(), false), (std::vector<std::string>{"n1", "A", "n2", "B", "C"}));
  // The reverse walk still visits a node before its children, but takes the right child first, so
  // it is not the forward list read backwards.
  EXPECT_EQ(walk(abc(), true), (std::vector<std::string>{"n1", "n2", "C", "B", "A"}));
  T back;
  walk(abc(), false, &back);
  EXPECT_EQ(shape(back), "(A 1 (B 2 C))");
  EXPECT_EQ(back.num_leaves(), 3u);
}

TEST(TreeTest, SingleLeafAndEmptyTrees) {
  C leaf = T::leaf("X").cursor();
  EXPECT_FALSE(leaf.preorder_next());
  EXPECT_FALSE(leaf.reverse_preorder_next());
  // A leaf without a parent has no split to undo, so nothing is removed and the tree stays as it
  // was.
  EXPECT_FALSE(leaf.unsplit_leaf().has_value());
  EXPECT_EQ(shape(std::move(leaf).tree()), "X");

  C empty = T().cursor();
  EXPECT_FALSE(empty.preorder_next());
  std::string first = "first", second = "second";
  EXPECT_TRUE(empty.assign_top(std::move(first)));
  // The top can be assigned only while the tree is empty. A refused call must not move from its
  // argument, which the next check relies on.
  EXPECT_FALSE(empty.assign_top(std::move(second)));
  EXPECT_EQ(second, "second");  // handed back untouched
  EXPECT_EQ(shape(std::move(empty).tree()), "first");
  EXPECT_EQ(T().num_leaves(), 0u);
}

TEST(TreeTest, TreeFromAnyPositionKeepsEdits) {
  for (int stop = 0; stop < 5; ++stop) {
    C c = abc().cursor();
    // Each position is edited before the cursor leaves it. With stop 3, data 1 becomes 10, A
    // becomes A' and 2 becomes 20; the cursor then rests on B, still unedited, and the tree is
    // taken from there.
    for (int i = 0; i < stop; ++i) {
      if (auto* leaf = c.leaf_mut()) *leaf += "'";
      if (auto* data = c.node_mut()) *data = **data * 10;
      ASSERT_TRUE(c.preorder_next());
    }
    std::string expected[] = {"(A 1 (B 2 C))", "(A 10 (B 2 C))", "(A' 10 (B 2 C))",
                              "(A' 10 (B 20 C))", "(A' 10 (B' 20 C))"};
    EXPECT_EQ(shape(std::move(c).tree()), expected[stop]) << "stopped after " << stop;
  }
}

TEST(TreeTest, UnsplitLeftChildOfTheRoot) {
  C c = abc().cursor();
  ASSERT_TRUE(c.go_left());
  // Removing A dissolves the root, whose data 1 is handed back. The sibling subtree takes the
  // root's place, so the cursor ends at the top.
  auto removed = c.unsplit_leaf();
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(removed->leaf, "A");
  EXPECT_EQ(removed->parent_data, 1);
  EXPECT_TRUE(c.is_top());
  EXPECT_EQ(here(c), "n2");
  EXPECT_EQ(shape(std::move(c).tree()), "(B 2 C)");
}

TEST(TreeTest, UnsplitRightLeafLeavesTheSiblingInPlace) {
  C c = abc().cursor();
  ASSERT_TRUE(c.go_right());
  ASSERT_TRUE(c.go_right());
  auto removed = c.unsplit_leaf();
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(removed->leaf, "C");
  EXPECT_EQ(removed->parent_data, 2);
  // B replaces the node that held B and C, and the cursor moves onto it; that node was the root's
  // right child, so the side is Right.
  EXPECT_EQ(c.side(), Side::Right);
  EXPECT_EQ(shape(std::move(c).tree()), "(A 1 B)");
}

TEST(TreeTest, SplittingLeavesAndNodes) {
  C c = abc().cursor();
  EXPECT_FALSE(c.split_leaf_and_insert_right("no"));  // at a node
  ASSERT_TRUE(c.go_left());
  EXPECT_FALSE(c.split_node_and_insert_left("no"));  // at a leaf
  // A becomes the node (A ? D), which has no data yet, and the cursor stands on that new node.
  ASSERT_TRUE(c.split_leaf_and_insert_right("D"));
  EXPECT_EQ(here(c), "n?");
  ASSERT_TRUE(c.go_up());
  ASSERT_TRUE(c.split_node_and_insert_left("L"));
  // The previous split left the cursor on the node it made, so R is put beside L and the old root
  // together.
  ASSERT_TRUE(c.split_node_and_insert_right("R"));
  EXPECT_EQ(shape(std::move(c).tree()), "((L ? ((A ? D) 1 (B 2 C))) ? R)");
}

TEST(TreeTest, PathToRootListsSidesAndParentData) {
  C c = abc().cursor();
  ASSERT_TRUE(c.go_right());
  ASSERT_TRUE(c.go_left());
  auto path = c.path_to_root();
  ASSERT_EQ(path.size(), 2u);
  // The path starts at the cursor and goes up: B is the left child of the node with data 2, which
  // is the right child of the root with data 1.
  EXPECT_EQ(path[0].first, Side::Left);
  EXPECT_EQ(*path[0].second, 2);
  EXPECT_EQ(path[1].first, Side::Right);
  EXPECT_EQ(*path[1].second, 1);
  // A step that is not possible returns false and leaves the cursor where it was.
  EXPECT_FALSE(c.go_left());
  EXPECT_EQ(here(c), "B");
}

}  // namespace
}  // namespace mux::tree
