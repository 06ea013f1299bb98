// The shared value in C++: copies share containers, deep copies do not, and
// neither copying nor freeing recurses past what the depth limit allows.

#include "lua-api/share-data/shared-value.h"

#include <gtest/gtest.h>

namespace lua_api::share_data {
namespace {

// `levels` containers, each holding the next as its only element or entry.
Value chain(std::size_t levels, bool arrays) {
  Value inner = arrays ? Value::array() : Value::object();
  for (std::size_t i = 1; i < levels; ++i) {
    if (arrays) {
      std::vector<Value> one;
      one.push_back(std::move(inner));
      inner = Value::array(std::move(one));
    } else {
      std::map<std::string, Value, std::less<>> one;
      one.emplace("next", std::move(inner));
      inner = Value::object(std::move(one));
    }
  }
  return inner;
}

TEST(SharedValueTest, CopiesShareTheContainerAndDeepCopiesDoNot) {
  Value list = Value::array({Value::string("x"), Value()});
  Value same = list;
  EXPECT_EQ(same.as_array(), list.as_array());
  same.as_array()->elements.push_back(Value::integer(3));
  EXPECT_EQ(list.as_array()->elements.size(), 3u);

  auto copy = deep_copy(list, 1);
  ASSERT_TRUE(copy);
  ASSERT_NE(copy->as_array(), list.as_array());
  EXPECT_EQ(*copy->as_array()->elements[0].as_string(), "x");
  EXPECT_TRUE(copy->as_array()->elements[1].is_null());

  Value moved = std::move(same);
  EXPECT_TRUE(same.is_null());  // NOLINT(bugprone-use-after-move): moves leave null
  EXPECT_EQ(moved.as_array(), list.as_array());
}

TEST(SharedValueTest, CopiesStopAtTheDepthLimit) {
  for (bool arrays : {true, false}) {
    SCOPED_TRACE(arrays ? "arrays" : "objects");
    Value fits = chain(dynamic_value::kMaxNestingDepth, arrays);
    EXPECT_TRUE(to_dynamic(fits));
    EXPECT_TRUE(deep_copy(fits, dynamic_value::kMaxNestingDepth));
    EXPECT_EQ(deep_copy(fits, 10).error().to_string(), "value nested deeper than 512 levels");
    Value deeper = chain(dynamic_value::kMaxNestingDepth + 1, arrays);
    EXPECT_EQ(to_dynamic(deeper).error().to_string(), "value nested deeper than 512 levels");
  }
}

TEST(SharedValueTest, FreeingAVeryDeepTreeDoesNotRecurse) {
  for (bool arrays : {true, false}) {
    // Far deeper than a recursive release could go on an 8 MiB stack.
    Value deep = chain(200'000, arrays);
    Value kept = deep;
    deep = Value();
    EXPECT_TRUE(kept.as_array() != nullptr || kept.as_object() != nullptr);
    kept = Value();  // the last handle: the whole chain goes here
  }
}

}  // namespace
}  // namespace lua_api::share_data
