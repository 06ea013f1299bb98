// The split tree's sizing: minimum sizes, handing a change through the tree,
// sizes from the panes, and the export as a pane tree.

#include <gtest/gtest.h>

#include "mux/tests/tab-fixture.h"

namespace mux {
namespace {

using testing::cells;
using testing::FakePane;

// Resizes the pane to its share right away, so the size the pane itself holds agrees with the one
// recorded in the node. Tests that read pane sizes back depend on this.
std::shared_ptr<Pane> fake(PaneId id, const TerminalSize& size) {
  auto pane = std::make_shared<FakePane>(id);
  (void)pane->resize(size);
  return pane;
}

// Panes 1 and 2 with one divider column between them, so the whole is left + 1 + right columns
// wide: 40 and 39 make 80. The same two sizes go into the node and into the panes.
PaneTree side_by_side(std::size_t left, std::size_t right, std::size_t rows) {
  SplitDirectionAndSize split{SplitDirection::Horizontal, cells(left, rows), cells(right, rows)};
  return PaneTree::node(PaneTree::leaf(fake(1, split.first)), PaneTree::leaf(fake(2, split.second)),
                        split);
}

// Reads the sizes recorded in the top node, not those held by the panes. The tree must be a node
// that has sizes, since both pointers are dereferenced unchecked.
std::string sides(const PaneTree& tree) {
  const auto& s = *tree.as_node()->data;
  return fmt::format("{}x{}|{}x{}", s.first.cols, s.first.rows, s.second.cols, s.second.rows);
}

TEST(SplitTreeTest, MinimumSizes) {
  EXPECT_EQ(compute_min_size(PaneTree()).cols, 1u);
  EXPECT_EQ(compute_min_size(PaneTree::leaf(fake(1, cells(80, 24)))).rows, 1u);
  // Along the split the minimums add up with the divider, 1 + 1 + 1 = 3 columns; across it the
  // larger side counts, 1 row.
  PaneTree h = side_by_side(40, 39, 24);
  EXPECT_EQ(compute_min_size(h).cols, 3u);
  EXPECT_EQ(compute_min_size(h).rows, 1u);
  SplitDirectionAndSize v{SplitDirection::Vertical, cells(80, 11), cells(80, 12)};
  // The upper half needs 3 columns and the lower pane 1, so the width is the larger, 3. The rows
  // add up to 1 + 1 + 1 = 3.
  PaneTree nested = PaneTree::node(side_by_side(40, 39, 11), PaneTree::leaf(fake(3, v.second)), v);
  EXPECT_EQ(compute_min_size(nested).cols, 3u);
  EXPECT_EQ(compute_min_size(nested).rows, 3u);
}

TEST(SplitTreeTest, ColumnChangesAlternateBetweenSides) {
  const struct {
    std::int64_t change;
    const char* expected;
  } cases[] = {
      {3, "42x24|40x24"},   // left, right, left
      {-3, "38x24|38x24"},  // left, right, left
      {1, "41x24|39x24"},  {0, "40x24|39x24"},
      {-200, "1x24|1x24"},  // ends when neither side can give a column
  };
  for (const auto& c : cases) {
    // The adjustment changes the tree in place, so each case starts from a fresh 40|39. For -200
    // the sides can give 39 + 38 = 77 columns, and the rest of the change is dropped.
    PaneTree tree = side_by_side(40, 39, 24);
    adjust_x_size(tree, c.change, 10, 96);
    EXPECT_EQ(sides(tree), c.expected) << "change " << c.change;
    // The pixel width has to follow the cell count at 10 per column, the third argument above: 42
    // columns give 420.
    EXPECT_EQ(tree.as_node()->data->first.pixel_width, tree.as_node()->data->first.cols * 10);
  }
}

TEST(SplitTreeTest, SharedDimensionGoesToBothSides) {
  SplitDirectionAndSize v{SplitDirection::Vertical, cells(80, 11), cells(80, 12)};
  PaneTree tree = PaneTree::node(side_by_side(40, 39, 11), PaneTree::leaf(fake(3, v.second)), v);
  // Both halves of the vertical split take all 5 columns, 80 to 85. Inside the upper half they are
  // dealt out left, right, left, right, left, giving 43 and 41, which with the divider is 85
  // again.
  adjust_x_size(tree, 5, 10, 96);
  EXPECT_EQ(sides(tree), "85x11|85x12");
  EXPECT_EQ(sides(*tree.as_node()->left), "43x11|41x11");

  // Never below the wider half's minimum.
  adjust_x_size(tree, -500, 10, 96);
  EXPECT_EQ(sides(tree), "3x11|3x12");
  EXPECT_EQ(sides(*tree.as_node()->left), "1x11|1x11");

  // For rows the roles swap: the outer split deals them out in turn, two to each half, while both
  // panes of the upper half share its new height of 13.
  adjust_y_size(tree, 4, 20, 96);
  EXPECT_EQ(sides(tree), "3x13|3x14");
  EXPECT_EQ(sides(*tree.as_node()->left), "1x13|1x13");
}

TEST(SplitTreeTest, SizesGoDownToThePanesAndComeBack) {
  PaneTree tree = side_by_side(40, 39, 24);
  adjust_x_size(tree, 3, 10, 96);
  // The size passed in matches what the node now adds up to, 42 + 1 + 40 = 83 columns.
  apply_sizes_from_splits(tree, cells(83, 24));
  // The cast holds because fake() builds every leaf of this tree. The reference stays usable below
  // because the tree keeps the pane alive.
  auto& left = static_cast<FakePane&>(**tree.as_node()->left->as_leaf());
  EXPECT_EQ(left.size().cols, 42u);
  EXPECT_TRUE(tree_contains_pane(tree, 2));
  EXPECT_FALSE(tree_contains_pane(tree, 9));

  // A pane resized from outside is read back into the node.
  (void)left.resize(cells(30, 24));
  auto size = compute_size_from_panes(tree);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->cols, 30u + 1 + 40);
  EXPECT_EQ(size->pixel_width, size->cols * 10);
  // An empty tree has no size to report. Dereferencing the temporary pointer yields an lvalue,
  // which can also bind to a non-const reference, and it lives until the end of the expression.
  EXPECT_FALSE(compute_size_from_panes(*std::make_unique<PaneTree>()).has_value());

  // A pane reporting zero cells must not divide by zero.
  (void)left.resize(TerminalSize{0, 0, 0, 0, 0});
  // The empty left pane adds nothing: 0 + 1 + 40 = 41.
  EXPECT_EQ(compute_size_from_panes(tree)->cols, 41u);
}

TEST(SplitTreeTest, PaneAtIndexCountsAsTheWalkOverTheTree) {
  // (1 | 2) over (3 | (4 over 5)): the tab numbers its panes in the
  // cursor's walk, which pane_at_index must match.
  SplitDirectionAndSize v{SplitDirection::Vertical, cells(80, 11), cells(80, 12)};
  // The nested sizes fit their places: 6 + 1 + 5 = 12 rows for the right part, and 39 + 1 + 40 =
  // 80 columns for the lower half.
  SplitDirectionAndSize inner{SplitDirection::Vertical, cells(40, 6), cells(40, 5)};
  SplitDirectionAndSize lower{SplitDirection::Horizontal, cells(39, 12), cells(40, 12)};
  PaneTree tree = PaneTree::node(
      side_by_side(40, 39, 11),
      PaneTree::node(PaneTree::leaf(fake(3, lower.first)),
                     PaneTree::node(PaneTree::leaf(fake(4, inner.first)),
                                    PaneTree::leaf(fake(5, inner.second)), inner),
                     lower),
      v);
  std::vector<PaneId> walked;
  // The cursor takes the tree over, so `tree` must be given its value back before pane_at_index
  // can look at it.
  PaneCursor cursor = std::move(tree).cursor();
  // The cursor starts on the root, so the body runs before the first advance; otherwise a tree of
  // one leaf would yield nothing. Split nodes give no leaf and are passed over without using up an
  // index.
  do {
    if (auto* leaf = cursor.leaf_mut()) walked.push_back((*leaf)->pane_id());
  } while (cursor.preorder_next());
  tree = std::move(cursor).tree();

  ASSERT_EQ(walked.size(), 5u);
  for (std::size_t i = 0; i < walked.size(); ++i) {
    const auto* pane = pane_at_index(tree, i);
    ASSERT_NE(pane, nullptr) << "index " << i;
    EXPECT_EQ((*pane)->pane_id(), walked[i]) << "index " << i;
  }
  // One past the last pane, and any index into an empty tree, gives null instead of failing.
  EXPECT_EQ(pane_at_index(tree, 5), nullptr);
  EXPECT_EQ(pane_at_index(PaneTree(), 0), nullptr);
  EXPECT_EQ((*pane_at_index(PaneTree::leaf(fake(7, cells(80, 24))), 0))->pane_id(), 7u);
}

TEST(SplitTreeTest, PaneTreeExportPlacesEachPane) {
  PaneTree tree = side_by_side(40, 39, 24);
  // The active pane is named by pointer, so the export has to set the flag on the entry whose pane
  // is this one, here the right.
  auto active = *tree.as_node()->right->as_leaf();
  PaneNode node = pane_tree(tree, 3, 7, active, nullptr, "work", 0, 0);
  const PaneNode::Split* split = node.as_split();
  ASSERT_NE(split, nullptr);
  // These pointers look into `node`, which must stay in place while they are used.
  const PaneEntry* left = split->left->as_leaf();
  const PaneEntry* right = split->right->as_leaf();
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->left_col, 0u);
  // The left pane covers columns 0 to 39 and the divider column 40.
  EXPECT_EQ(right->left_col, 41u);
  EXPECT_EQ(right->top_row, 0u);
  EXPECT_TRUE(right->is_active_pane);
  EXPECT_FALSE(left->is_active_pane);
  EXPECT_EQ(right->workspace, "work");
  EXPECT_EQ(right->size.cols, 39u);
  EXPECT_EQ(right->tty_name, "/dev/pts/2");
  ASSERT_TRUE(right->working_dir.has_value());
  EXPECT_EQ(right->working_dir->as_str(), "file:///tmp/2");
  // Each pane has its own directory, also when panes before it shared one.
  ASSERT_TRUE(left->working_dir.has_value());
  EXPECT_EQ(left->working_dir->as_str(), "file:///tmp/1");
  PaneNode again = pane_tree(tree, 3, 7, active, nullptr, "work", 0, 0);
  EXPECT_EQ(again.as_split()->left->as_leaf()->working_dir->as_str(), "file:///tmp/1");
  EXPECT_EQ(again.as_split()->right->as_leaf()->working_dir->as_str(), "file:///tmp/2");

  // The window comes first in the pair, although the export above takes the tab id, 3, before the
  // window id, 7.
  auto ids = node.window_and_tab_ids();
  ASSERT_TRUE(ids.has_value());
  EXPECT_EQ(ids->first, 7u);
  EXPECT_EQ(ids->second, 3u);
  EXPECT_EQ(node.root_size()->cols, 80u);
  EXPECT_FALSE(PaneNode().root_size().has_value());
  EXPECT_EQ(node.into_tree().num_leaves(), 2u);
}

// Both leaves are valid, so the missing sizes are the only thing that can end the process. The
// threadsafe style runs the test anew in a child process, and the pattern is matched against what
// the child writes to stderr.
TEST(SplitTreeDeathTest, ExportOfANodeWithoutSizesIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PaneTree tree = PaneTree::node(PaneTree::leaf(fake(1, cells(1, 1))),
                                 PaneTree::leaf(fake(2, cells(1, 1))), std::nullopt);
  EXPECT_DEATH(pane_tree(tree, 0, 0, nullptr, nullptr, "", 0, 0), "has no sizes");
}

}  // namespace
}  // namespace mux
