/*
 * Short lines are split into clusters, and the tests check where the cuts fall and how bytes map
 * back to columns. Most go through Line::cluster, with or without a paragraph direction hint; one
 * builds a CellCluster by hand to watch its byte tables fill.
 */
#include <gtest/gtest.h>

#include "surface/line/cell-cluster.h"
#include "surface/line/line.h"
#include "surface/line/tests/line-test-support.h"

namespace surface {
namespace {

std::vector<std::string> texts(const std::vector<CellCluster>& clusters) {
  std::vector<std::string> out;
  for (const CellCluster& c : clusters) out.push_back(c.text);
  return out;
}

using Texts = std::vector<std::string>;

// A word keeps the first space after it, and further spaces form a cluster of their own, as
// leading ones do: five spaces after "a" split into one and four.
TEST(CellClusterTest, WithoutHintClustersEndAfterSpaces) {
  EXPECT_EQ(texts(testing::plain_line("hello world").cluster()), (Texts{"hello ", "world"}));
  EXPECT_EQ(texts(testing::plain_line("ls -la").cluster()), (Texts{"ls ", "-la"}));
  EXPECT_EQ(texts(testing::plain_line("a  b").cluster()), (Texts{"a ", " ", "b"}));
  EXPECT_EQ(texts(testing::plain_line("a     b").cluster()), (Texts{"a ", "    ", "b"}));
  EXPECT_EQ(texts(testing::plain_line("   ab").cluster()), (Texts{"   ", "ab"}));
}

// Under a hint one or two spaces stay inside the cluster; the third opens a new one, which the
// following text joins.
TEST(CellClusterTest, WithHintOnlyThirdSpaceSplits) {
  const auto ltr = bidi::ParagraphDirectionHint::LeftToRight;
  EXPECT_EQ(texts(testing::plain_line("hello world").cluster(ltr)), (Texts{"hello world"}));
  EXPECT_EQ(texts(testing::plain_line("a   b").cluster(ltr)), (Texts{"a  ", " b"}));
}

TEST(CellClusterTest, AttributesAndWrappedBit) {
  Line line(1);
  line.write_grapheme(0, "a", 1, {}, 1);
  line.write_grapheme(1, "b", 1, testing::fg(1), 1);
  line.write_grapheme(2, "c", 1, testing::fg(1), 1);
  // The bit lands on "c" alone, so "b" and "c" stay together only if clustering ignores it.
  line.set_last_cell_was_wrapped(true, 2);
  const auto clusters = line.cluster();
  ASSERT_EQ(texts(clusters), (Texts{"a", "bc"}));
  EXPECT_FALSE(clusters[1].attrs.wrapped());
  EXPECT_EQ(clusters[1].attrs, testing::fg(1));
  EXPECT_EQ(clusters[1].first_cell_idx, 1u);
  EXPECT_EQ(clusters[1].width, 2u);
}

TEST(CellClusterTest, PresentationSplitsClusters) {
  EXPECT_EQ(texts(testing::plain_line("a\U0001F600b").cluster()), (Texts{"a", "\U0001F600", "b"}));
}

TEST(CellClusterTest, ByteTablesStayEmptyForAsciiAndFillForWideOrLong) {
  const auto ascii = testing::plain_line("abc").cluster();
  ASSERT_EQ(ascii.size(), 1u);
  EXPECT_TRUE(ascii[0].byte_to_cell_idx.empty());
  EXPECT_TRUE(ascii[0].byte_to_cell_width.empty());

  const auto mixed = testing::plain_line("a中b").cluster();
  ASSERT_EQ(mixed.size(), 1u);
  // One entry per byte: the three bytes of the wide character all give column 1, and "b" follows
  // at column 3.
  EXPECT_EQ(mixed[0].byte_to_cell_idx, (std::vector<std::size_t>{0, 1, 1, 1, 3}));
  EXPECT_EQ(mixed[0].byte_to_cell_width, (std::vector<std::uint8_t>{1, 2, 2, 2, 1}));
  EXPECT_EQ(mixed[0].width, 4u);
}

TEST(CellClusterTest, AddFillsTheIndexTableFromTheStart) {
  CellCluster cluster(8, cell::Presentation::Text, {}, "a", 4, 1);
  cluster.add("b", 5, 1);
  EXPECT_TRUE(cluster.byte_to_cell_idx.empty());
  cluster.add("\u00e9", 6, 1);
  // The first two-byte character forces the table, with entries for "a" and "b" filled in behind
  // it. Widths are still all one, so that table waits for the wide character below.
  EXPECT_EQ(cluster.byte_to_cell_idx, (std::vector<std::size_t>{4, 5, 6, 6}));
  EXPECT_TRUE(cluster.byte_to_cell_width.empty());
  cluster.add("中", 7, 2);
  EXPECT_EQ(cluster.byte_to_cell_width, (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(cluster.width, 5u);
  EXPECT_GE(cluster.text.capacity(), 8u);
}

TEST(CellClusterTest, BidiRunsComeInVisualOrderWithTheirColumns) {
  // "ab " then Hebrew alef, bet: one cluster under a hint, split into an LTR
  // run and an RTL run.
  Line line = testing::plain_line("ab \u05D0\u05D1");
  const auto clusters = line.cluster(bidi::ParagraphDirectionHint::LeftToRight);
  ASSERT_EQ(clusters.size(), 2u);
  EXPECT_EQ(clusters[0].text, "ab ");
  EXPECT_EQ(clusters[0].direction, bidi::Direction::LeftToRight);
  EXPECT_EQ(clusters[0].first_cell_idx, 0u);
  EXPECT_EQ(clusters[1].text, "\u05D0\u05D1");
  EXPECT_EQ(clusters[1].direction, bidi::Direction::RightToLeft);
  EXPECT_EQ(clusters[1].first_cell_idx, 3u);
  EXPECT_EQ(clusters[1].width, 2u);
  // Text and table keep the stored order even in a right-to-left run; each letter has two bytes.
  EXPECT_EQ(clusters[1].byte_to_cell_idx, (std::vector<std::size_t>{3, 3, 4, 4}));
}

TEST(CellClusterTest, RightToLeftParagraphPutsLatinRunLast) {
  Line line = testing::plain_line("\u05D0 ab");
  const auto clusters = line.cluster(bidi::ParagraphDirectionHint::RightToLeft);
  ASSERT_EQ(clusters.size(), 2u);
  // Clusters are listed from the left of the screen, where "ab" stands in a right-to-left
  // paragraph, while first_cell_idx still names its stored column, 2.
  EXPECT_EQ(clusters[0].text, "ab");
  EXPECT_EQ(clusters[0].first_cell_idx, 2u);
  EXPECT_EQ(clusters[1].text, "\u05D0 ");
  EXPECT_EQ(clusters[1].direction, bidi::Direction::RightToLeft);
}

}  // namespace
}  // namespace surface
