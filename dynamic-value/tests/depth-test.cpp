// Conversions stop at the nesting limit instead of exhausting the stack.

#include <gtest/gtest.h>

#include "dynamic-value/record.h"

namespace dynamic_value {
namespace {

struct Node {
  std::vector<Node> children;

  static std::expected<Node, Error> from_dynamic(const Value& value,
                                                 const ConversionOptions& options) {
    static constexpr std::string_view kFields[] = {"children"};
    RecordReader reader(value, "Node", kFields, options);
    Node out;
    reader.with_default("children", out.children);
    return reader.finish(std::move(out));
  }
};

// A chain of `count` nodes whose innermost one has an empty children list:
// 2 * count containers deep.
Value node_chain(std::size_t count) {
  Value v(Object{{"children", Value(Array{})}});
  for (std::size_t i = 1; i < count; ++i) {
    Array children;
    children.inner.push_back(std::move(v));
    Object node;
    node.insert(Value("children"), Value(std::move(children)));
    v = Value(std::move(node));
  }
  return v;
}

std::size_t chain_length(const Node& node) {
  std::size_t length = 1;
  for (const Node* n = &node; !n->children.empty(); n = &n->children[0]) ++length;
  return length;
}

TEST(DynNestingLimit, ExactlyAtTheLimitConverts) {
  const Value value = node_chain(kMaxNestingDepth / 2);
  ASSERT_FALSE(value.nested_deeper_than(kMaxNestingDepth));
  auto node = from_dynamic<Node>(value);
  ASSERT_TRUE(node) << node.error().to_string();
  EXPECT_EQ(chain_length(*node), kMaxNestingDepth / 2);
}

TEST(DynNestingLimit, OneLevelDeeperFails) {
  Array outer;
  outer.inner.push_back(node_chain(kMaxNestingDepth / 2));
  const Value value(std::move(outer));
  ASSERT_TRUE(value.nested_deeper_than(kMaxNestingDepth));
  auto nodes = from_dynamic<std::vector<Node>>(value);
  ASSERT_FALSE(nodes);
  EXPECT_NE(nodes.error().to_string().find("value nested deeper than 512 levels"),
            std::string::npos)
      << nodes.error().to_string();
}

TEST(DynNestingLimit, VeryDeepInputFailsAndTheCounterRecovers) {
  const Value value = node_chain(50'000);
  auto node = from_dynamic<Node>(value);
  ASSERT_FALSE(node);
  const std::string text = node.error().to_string();
  EXPECT_TRUE(text.starts_with("Error processing children.children.children")) << text.substr(0, 80);
  EXPECT_NE(text.find("value nested deeper than 512 levels"), std::string::npos);
  // The per-thread depth count is back to zero: a shallow conversion works.
  EXPECT_TRUE(from_dynamic<Node>(node_chain(3)));
  EXPECT_TRUE(from_dynamic<Node>(node_chain(kMaxNestingDepth / 2)));
}

TEST(DynNestingLimit, MapsAndListsCountToo) {
  Value v(1);
  for (std::size_t i = 0; i < kMaxNestingDepth + 1; ++i) {
    Array a;
    a.inner.push_back(std::move(v));
    v = Value(std::move(a));
  }
  // The typed shape stops well before the limit; only the Value copy walks
  // the whole tree, and copying never fails.
  EXPECT_TRUE(from_dynamic<std::vector<Value>>(v));
  EXPECT_TRUE(from_dynamic<Value>(v));
}

}  // namespace
}  // namespace dynamic_value
