/*
 * Checks the value type itself: which variant a constructor picks, how values are ordered and
 * compared, how objects use values as keys, and what copying and moving do. Scalars compare by
 * content but containers by identity, and much of the object behaviour tested here follows from
 * that. Comparison by content is a separate function. The last group builds trees far deeper than
 * the call stack could handle, to show that dropping, cloning, comparing and measuring them do not
 * recurse.
 */
#include "dynamic-value/value.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace dynamic_value {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DynValue, ConstructorsPickTheVariant) {
  struct Case {
    Value value;
    Value::Kind kind;
    std::string_view name;
  };
  // Signedness picks the integer variant, whatever the width: a `std::uint8_t` becomes U64 and a
  // `long` becomes I64. A string literal must become String, although a pointer would also convert
  // to bool.
  const Case cases[] = {
      {Value(), Value::Kind::Null, "Null"},
      {Value(true), Value::Kind::Bool, "Bool"},
      {Value("text"), Value::Kind::String, "String"},
      {Value(std::string("text")), Value::Kind::String, "String"},
      {Value(std::string_view("text")), Value::Kind::String, "String"},
      {Value(Array{}), Value::Kind::Array, "Array"},
      {Value(Object{}), Value::Kind::Object, "Object"},
      {Value(5u), Value::Kind::U64, "U64"},
      {Value(std::size_t{5}), Value::Kind::U64, "U64"},
      {Value(std::uint8_t{5}), Value::Kind::U64, "U64"},
      {Value(5), Value::Kind::I64, "I64"},
      {Value(-5L), Value::Kind::I64, "I64"},
      {Value(std::int64_t{5}), Value::Kind::I64, "I64"},
      {Value(2.5), Value::Kind::F64, "F64"},
      {Value(2.5f), Value::Kind::F64, "F64"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.kind(), c.kind) << c.name;
    EXPECT_EQ(c.value.variant_name(), c.name);
  }
  EXPECT_EQ(*Value(5).as_i64(), 5);
  // Accessors do not convert between variants: asking an I64 for its U64 gives a null pointer,
  // even though 5 fits both.
  EXPECT_EQ(Value(5).as_u64(), nullptr);
  EXPECT_TRUE(Value().is_null());
}

// Each row holds a pair of values in ascending order.
TEST(DynValueOrder, TotalOrderTable) {
  struct Case {
    Value low;
    Value high;
  };
  // The first seven rows cross variants and fix their order: Null, Bool, String, Array, Object,
  // U64, I64, F64. The variant decides before the number does, so the largest U64 sorts below -5.
  // The remaining rows stay within one variant, and NaN sorts above infinity.
  const Case ascending[] = {
      {Value(), Value(false)},
      {Value(true), Value("")},
      {Value("z"), Value(Array{})},
      {Value(Array{}), Value(Object{})},
      {Value(Object{}), Value(0u)},
      {Value(std::numeric_limits<std::uint64_t>::max()), Value(std::int64_t{-5})},
      {Value(std::numeric_limits<std::int64_t>::max()), Value(-kInf)},
      {Value(false), Value(true)},
      {Value("ab"), Value("abc")},
      {Value("abc"), Value("abd")},
      {Value("a"), Value("\xc3\xa9")},  // bytes compare unsigned
      {Value(1u), Value(2u)},
      {Value(-2), Value(-1)},
      {Value(-kInf), Value(-1.0)},
      {Value(1.0), Value(kInf)},
      {Value(kInf), Value(kNaN)},
  };
  for (const auto& c : ascending) {
    EXPECT_LT(c.low, c.high) << c.low.debug_string() << " < " << c.high.debug_string();
    EXPECT_GT(c.high, c.low);
    EXPECT_NE(c.low, c.high);
  }
}

// NaN equals itself here, unlike plain doubles. Without that the order would not be total, and a
// NaN key could never be found again.
TEST(DynValueOrder, EqualScalars) {
  EXPECT_EQ(Value(kNaN), Value(kNaN));
  EXPECT_EQ(Value(-0.0), Value(0.0));
  EXPECT_EQ(Value("x"), Value("x"));
  EXPECT_EQ(Value(), Value());
  // Same number, different variants: different values.
  EXPECT_NE(Value(1u), Value(1));
  EXPECT_NE(Value(1), Value(1.0));
}

TEST(DynValueOrder, ContainersCompareByIdentity) {
  Value a(Array{{Value(1)}});
  Value b(Array{{Value(1)}});
  EXPECT_EQ(a, a);
  EXPECT_NE(a, b);
  // Which array is lower depends on where the two sit in memory, so the test compares the two
  // answers instead of expecting a fixed one.
  EXPECT_EQ((a < b), (&a < &b));
  Value o(Object{});
  EXPECT_EQ(o, o);
  EXPECT_NE(o, Value(Object{}));
}

// Inserted in the reverse of the expected order, so the result can't come from insertion order.
TEST(DynObject, FourKindsOfOneAreFourKeysInVariantOrder) {
  Object object;
  object.insert(Value(1.0), Value("f64"));
  object.insert(Value(1), Value("i64"));
  object.insert(Value(1u), Value("u64"));
  object.insert(Value("1"), Value("string"));
  ASSERT_EQ(object.size(), 4u);
  std::vector<std::string> order;
  for (const auto& [key, value] : object) order.push_back(*value.as_string());
  EXPECT_EQ(order, (std::vector<std::string>{"string", "u64", "i64", "f64"}));
}

// Four inserts leave two entries, because the second NaN and the second zero replace the values of
// the first. Either sign of zero finds the same entry, holding 4.
TEST(DynObject, NaNAndSignedZeroKeys) {
  Object object;
  object.insert(Value(kNaN), Value(1));
  object.insert(Value(kNaN), Value(2));
  object.insert(Value(-0.0), Value(3));
  object.insert(Value(0.0), Value(4));
  ASSERT_EQ(object.size(), 2u);
  EXPECT_EQ(*object.find(Value(kNaN))->second.as_i64(), 2);
  EXPECT_EQ(*object.find(Value(0.0))->second.as_i64(), 4);
  EXPECT_EQ(*object.find(Value(-0.0))->second.as_i64(), 4);
}

// Containers compare by identity, so two arrays that both hold 1 are different keys and neither
// insert replaces the other.
TEST(DynObject, EqualArrayKeysAreDistinctEntries) {
  Object object;
  object.insert(Value(Array{{Value(1)}}), Value("first"));
  object.insert(Value(Array{{Value(1)}}), Value("second"));
  ASSERT_EQ(object.size(), 2u);
  // A stored container key is found through itself, never through a lookalike.
  const Value& stored = object.begin()->first;
  // `stored` refers to the key inside the object. A copy of it would be a different container and
  // would not be found.
  EXPECT_NE(object.find(stored), object.end());
  EXPECT_EQ(object.find(Value(Array{{Value(1)}})), object.end());
  // Iteration follows the order of the stored keys.
  EXPECT_LT(object.begin()->first, std::next(object.begin())->first);
}

// Lookup by text must skip past keys of other variants and match whole strings: "nam" and "names"
// are not "name". The object used as a key, which itself contains "name", must not match either.
TEST(DynObject, GetByStrAmongManyKeysOfOtherVariants) {
  Object object;
  for (int i = 0; i < 8; ++i) object.insert(Value(i), Value(i));
  // The unsigned counter makes these U64 keys, so 0 to 3 do not replace the I64 keys with the same
  // numbers.
  for (unsigned i = 0; i < 4; ++i) object.insert(Value(i), Value(i));
  object.insert(Value(Array{}), Value("array"));
  object.insert(Value(Object{}), Value("object"));
  object.insert(Value(Object{{"name", "inner"}}), Value("nested"));
  object.insert(Value(0.5), Value());
  object.insert(Value(true), Value());
  object.insert(Value("name"), Value("found"));
  object.insert(Value("names"), Value("other"));
  ASSERT_GT(object.size(), 12u);
  const Value* found = object.get_by_str("name");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found->as_string(), "found");
  EXPECT_EQ(object.get_by_str("nam"), nullptr);
  EXPECT_EQ(object.get_by_str("0"), nullptr);  // I64 0 is not the text "0"
}

TEST(DynObject, InsertReplacesAndEraseRemoves) {
  Object object{{"a", 1}, {"b", 2}};
  object.insert(Value("a"), Value(10));
  EXPECT_EQ(object.size(), 2u);
  EXPECT_EQ(*object.get_by_str("a")->as_i64(), 10);
  // `erase` tells whether something was removed, so the second call for the same key gives false.
  EXPECT_TRUE(object.erase(Value("a")));
  EXPECT_FALSE(object.erase(Value("a")));
  EXPECT_FALSE(object.contains(Value("a")));
  EXPECT_TRUE(object.contains(Value("b")));
}

TEST(DynValue, CopiesAreDeepAndIndependent) {
  Value original(Object{{"list", Value(Array{{Value(1), Value(Object{{"x", 1}})}})}});
  Value copy = original;
  // Grows the copied list to three elements; the next statement sets its nested `x` to 5. The
  // original must still have two elements and `x` equal to 1.
  copy.as_object()->get_by_str("list")->as_array()->inner.push_back(Value(2));
  *copy.as_object()->get_by_str("list")->as_array()->inner[1].as_object()->get_by_str("x") =
      Value(5);
  const Array& list = *original.as_object()->get_by_str("list")->as_array();
  EXPECT_EQ(list.inner.size(), 2u);
  EXPECT_EQ(*list.inner[1].as_object()->get_by_str("x")->as_i64(), 1);

  Object object{{"k", "v"}};
  Object object_copy = object;
  object_copy.insert(Value("k"), Value("changed"));
  EXPECT_EQ(*object.get_by_str("k")->as_string(), "v");

  EXPECT_TRUE(same_content(original.clone(), original));
  EXPECT_FALSE(same_content(copy, original));
}

// Array keys are ordered by identity, and copied keys are new arrays. An object that merely kept
// the order of its source could then miss its own keys, so each of the 20 is looked up through
// itself.
TEST(DynValue, CopiedContainerKeysKeepTheObjectOrdered) {
  Object object;
  for (int i = 0; i < 20; ++i) object.insert(Value(Array{{Value(i)}}), Value(i));
  // Copies twice, once into the value and once through `clone`, so both ways are covered.
  Value copy = Value(object).clone();
  ASSERT_EQ(copy.as_object()->size(), 20u);
  for (const auto& [key, value] : *copy.as_object()) {
    EXPECT_NE(copy.as_object()->find(key), copy.as_object()->end());
  }
}

// A moved-from value is Null, a firmer promise than the unspecified state that standard types
// usually leave behind.
TEST(DynValue, MoveLeavesNull) {
  Value source("text");
  Value target = std::move(source);
  EXPECT_TRUE(source.is_null());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(*target.as_string(), "text");
}

// The source of each assignment lives inside the target. Dropping the old tree before taking the
// source would read freed memory, so the new content must be secured first. Both the copy and the
// move are checked.
TEST(DynValue, AssigningADescendantKeepsItAlive) {
  Value tree(Array{{Value(Array{{Value("leaf")}})}});
  tree = tree.as_array()->inner[0];  // copy from inside
  ASSERT_EQ(tree.kind(), Value::Kind::Array);
  EXPECT_EQ(*tree.as_array()->inner[0].as_string(), "leaf");

  Value other(Object{{"child", Value(Object{{"leaf", 1}})}});
  other = std::move(*other.as_object()->get_by_str("child"));
  EXPECT_EQ(*other.as_object()->get_by_str("leaf")->as_i64(), 1);
}

// Content comparison still tells variants apart, so I64 1 and U64 1 differ, and it treats NaN as
// equal to itself.
TEST(DynValue, SameContent) {
  EXPECT_TRUE(same_content(Value(kNaN), Value(kNaN)));
  EXPECT_FALSE(same_content(Value(1), Value(1u)));
  EXPECT_TRUE(same_content(Value(Object{{"a", Value(Array{{Value(1)}})}}),
                           Value(Object{{"a", Value(Array{{Value(1)}})}})));
  EXPECT_FALSE(same_content(Value(Array{{Value(1)}}), Value(Array{{Value(1), Value(2)}})));
}

// ---- deep trees ---------------------------------------------------------------

constexpr std::size_t kMillion = 1'000'000;
// Far beyond what a recursive walk survives on an 8 MiB stack, yet quick to
// build in a sanitised debug build.
constexpr std::size_t kDeep = 100'000;

// Wraps Null in `depth` arrays: depth 0 is Null itself and depth 2 is `[[nil]]`. The moves matter,
// as copying the tree at every level would make building it quadratic.
Value nested_arrays(std::size_t depth) {
  Value v;
  for (std::size_t i = 0; i < depth; ++i) {
    Array a;
    a.inner.push_back(std::move(v));
    v = Value(std::move(a));
  }
  return v;
}

// Same idea with objects under the key "k" and the number 1 at the bottom: depth 2 is `{"k": {"k":
// 1}}`.
Value nested_objects(std::size_t depth) {
  Value v(1);
  for (std::size_t i = 0; i < depth; ++i) {
    Object o;
    o.insert(Value("k"), std::move(v));
    v = Value(std::move(o));
  }
  return v;
}

TEST(DynDeepValue, MillionLevelListDropsAndComparesWithoutRecursion) {
  Value deep = nested_arrays(kMillion);
  Value other(Array{});
  // Equality of containers is by identity, so this answers without walking the million levels.
  EXPECT_EQ(deep, deep);
  EXPECT_NE(deep, other);
  EXPECT_TRUE(deep.nested_deeper_than(kMaxNestingDepth));
  deep = Value();  // the old tree is dropped here
  EXPECT_TRUE(deep.is_null());
}

TEST(DynDeepValue, DeepObjectsKeysAndBareContainersDrop) {
  { Value deep = nested_objects(kDeep); }
  {
    // Nesting through keys.
    Value v;
    // Here each level is the key of the next object, not its value, so dropping must take keys
    // apart without recursion too.
    for (std::size_t i = 0; i < kDeep; ++i) {
      Object o;
      o.insert(std::move(v), Value(1));
      v = Value(std::move(o));
    }
  }
  {
    // An Array and an Object outside any Value.
    Array a;
    // The outermost container is not held by a value, so its own destructor has to start the
    // non-recursive teardown.
    a.inner.push_back(nested_arrays(kDeep));
    Object o;
    o.insert(Value("deep"), nested_objects(kDeep));
  }
  // Getting this far is the check: a recursive destructor would have overflowed the stack and
  // ended the process.
  SUCCEED();
}

TEST(DynDeepValue, CloneAndContentComparisonAreIterative) {
  const Value a = nested_objects(kDeep);
  const Value b = nested_objects(kDeep);
  EXPECT_NE(a, b);
  const Value copy = a.clone();
  EXPECT_TRUE(same_content(a, copy));
  EXPECT_TRUE(same_content(a, b));
  // The trees differ only at the bottom, where one has the number and the other a further object,
  // so the comparison has to go all the way down.
  EXPECT_FALSE(same_content(a, nested_objects(kDeep - 1)));
}

// Depth counts containers, and the limit itself is still allowed. A scalar has depth 0, and an
// empty array already counts as 1.
TEST(DynDeepValue, NestingDepthMeasure) {
  EXPECT_FALSE(nested_arrays(kMaxNestingDepth).nested_deeper_than(kMaxNestingDepth));
  EXPECT_TRUE(nested_arrays(kMaxNestingDepth + 1).nested_deeper_than(kMaxNestingDepth));
  EXPECT_FALSE(Value(1).nested_deeper_than(0));
  EXPECT_TRUE(Value(Array{}).nested_deeper_than(0));
  EXPECT_FALSE(nested_objects(3).nested_deeper_than(3));
  // Keys count as nesting too.
  Object keyed;
  keyed.insert(nested_arrays(2), Value());
  // The object adds one level and its key two more, which makes 3.
  EXPECT_TRUE(Value(keyed).nested_deeper_than(2));
}

}  // namespace
}  // namespace dynamic_value
