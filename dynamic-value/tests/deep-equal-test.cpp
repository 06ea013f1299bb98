// Contents, not identity: what a stored value is compared with before it is
// replaced.

#include "dynamic-value/deep-equal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dynamic_value {
namespace {

Value array(std::vector<Value> items) { return Value(Array{std::move(items)}); }

// Each pair is compared both ways round, so a rule that holds in one direction only shows up as a
// failure. The outcome depends on kind first: 1 stored unsigned, signed or as a float gives three
// different values.
TEST(DeepEqualTest, ComparesContentsKindByKind) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    Value a, b;
    bool equal;
  };
  // The two float rows rule out simple shortcuts: `==` on doubles calls NaN unequal to itself, and
  // comparing bits would tell -0.0 from 0.0. Array order matters, while the object row lists the
  // same keys in opposite orders and still expects equality.
  const Case cases[] = {
      {"nulls", Value(), Value(), true},
      {"booleans", Value(true), Value(false), false},
      {"strings", Value("a"), Value("a"), true},
      {"unsigned and signed one", Value(std::uint64_t{1}), Value(std::int64_t{1}), false},
      {"integer and float", Value(std::int64_t{1}), Value(1.0), false},
      {"NaN and NaN", Value(nan), Value(nan), true},
      {"minus zero and zero", Value(-0.0), Value(0.0), true},
      {"arrays", array({Value(1), Value("x")}), array({Value(1), Value("x")}), true},
      {"arrays of other lengths", array({Value(1)}), array({Value(1), Value(1)}), false},
      {"arrays in another order", array({Value(1), Value(2)}), array({Value(2), Value(1)}), false},
      {"objects", Value(Object{{Value("a"), array({Value(1.5)})}, {Value("b"), Value()}}),
       Value(Object{{Value("b"), Value()}, {Value("a"), array({Value(1.5)})}}), true},
      {"objects with another value",
       Value(Object{{Value("a"), Value(1)}}), Value(Object{{Value("a"), Value(2)}}), false},
      {"objects with another key",
       Value(Object{{Value("a"), Value(1)}}), Value(Object{{Value("b"), Value(1)}}), false},
      {"empty array and empty object", array({}), Value(Object{}), false},
  };
  for (const Case& c : cases) {
    // A non-fatal check, so one bad row does not hide the rows after it.
    EXPECT_EQ(deep_equal(c.a, c.b), c.equal) << c.name;
    EXPECT_EQ(deep_equal(c.b, c.a), c.equal) << c.name << ", reversed";
  }
}

}  // namespace
}  // namespace dynamic_value
