/*
 * Checks conversions between Value and C++ types in both directions, including the exact error
 * texts. The scalar tests are mostly tables: check_table passes each value through outcome, which
 * turns a success or a failure into one text to compare. The collection tests then cover which
 * failure is reported when several are possible, and how keys that become equal are settled. A
 * small type with its own member conversions closes the file, alone and as a list element.
 */
#include "dynamic-value/convert.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace dynamic_value {
namespace {

using namespace std::chrono_literals;

constexpr double kConvertNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();

constexpr std::string_view kTooLarge = "error: number too large to fit in target type";
constexpr std::string_view kTooSmall = "error: number too small to fit in target type";

// The converted value as text, or "error: " and the error text.
template <class T>
std::string outcome(const Value& value) {
  // No options are passed, so the tables run with the defaults of from_dynamic.
  auto result = from_dynamic<T>(value);
  if (!result) return "error: " + result.error().to_string();
  // Cast to int so that byte-wide integers appear as numbers, not as characters.
  if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) {
    return fmt::format("{}", static_cast<int>(*result));
  } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
    return result->string();
  } else if constexpr (std::is_same_v<T, NotNan>) {
    return fmt::format("{}", result->value());
  } else {
    // A float or double prints as the shortest decimal that reads back to it, which is what the
    // float tables expect.
    return fmt::format("{}", *result);
  }
}

struct Case {
  Value value;
  // A view, so it must refer to a literal or a constant, not to a temporary string.
  std::string_view expected;
};

template <class T>
void check_table(std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    // The dump of the source value tells which row of the table failed.
    EXPECT_EQ(outcome<T>(c.value), c.expected) << c.value.debug_string();
  }
}

TEST(DynIntegers, UnsignedRanges) {
  // An int argument makes an I64 and an unsigned one a U64, so both 255 and 255u appear: each kind
  // must pass the same limits. F64 is refused by kind, whatever its number.
  check_table<std::uint8_t>({
      {Value(0), "0"},
      {Value(255u), "255"},
      {Value(255), "255"},
      {Value(256u), kTooLarge},
      {Value(256), kTooLarge},
      {Value(-1), kTooSmall},
      {Value(kI64Min), kTooSmall},
      {Value(3.0), "error: Cannot convert `F64` to `u8`"},
      {Value("3"), "error: Cannot convert `String` to `u8`"},
      {Value(), "error: Cannot convert `Null` to `u8`"},
  });
  check_table<std::uint16_t>({
      {Value(65535u), "65535"},
      {Value(65536), kTooLarge},
      {Value(true), "error: Cannot convert `Bool` to `u16`"},
  });
  // 4294967296 is 2^32, one more than the type holds.
  check_table<std::uint32_t>({
      {Value(4294967295u), "4294967295"},
      {Value(std::uint64_t{4294967296}), kTooLarge},
      {Value(-1), kTooSmall},
  });
  // The full U64 range fits here, so from an integer the one possible failure is a negative I64.
  check_table<std::uint64_t>({
      {Value(kU64Max), "18446744073709551615"},
      {Value(kI64Max), "9223372036854775807"},
      {Value(0), "0"},
      {Value(-1), kTooSmall},
      {Value(1.0), "error: Cannot convert `F64` to `u64`"},
  });
  // The word-size type: F64 is refused even when whole.
  check_table<std::size_t>({
      {Value(3500.0), "error: Cannot convert `F64` to `u64`"},
      {Value(3500), "3500"},
  });
}

TEST(DynIntegers, SignedRanges) {
  // The limit lies between the two U64 rows: 2^63 - 1 fits and 2^63 does not. The -0.0 row is an
  // F64, refused although it equals zero.
  check_table<std::int64_t>({
      {Value(kI64Max), "9223372036854775807"},
      {Value(kI64Min), "-9223372036854775808"},
      {Value(std::uint64_t{9223372036854775807u}), "9223372036854775807"},
      {Value(std::uint64_t{9223372036854775808u}), kTooLarge},
      {Value(kU64Max), kTooLarge},
      {Value(-0.0), "error: Cannot convert `F64` to `i64`"},
      {Value(Array{}), "error: Cannot convert `Array` to `i64`"},
  });
  check_table<std::ptrdiff_t>({
      {Value(-5), "-5"},
      {Value(std::uint64_t{9223372036854775808u}), kTooLarge},
  });
  // The L suffix keeps these literals long: the digits 2147483648 do not fit an int, even though
  // the negated number does.
  check_table<std::int32_t>({
      {Value(-2147483648L), "-2147483648"},
      {Value(-2147483649L), kTooSmall},
      {Value(2147483648u), kTooLarge},
      {Value(1.5), "error: Cannot convert `F64` to `i32`"},
  });
  check_table<std::int8_t>({
      {Value(-128), "-128"},
      {Value(-129), kTooSmall},
      {Value(128u), kTooLarge},
  });
}

TEST(DynFloats, Table) {
  // Integers are accepted and may lose precision: 2^64 - 1 has no exact double and becomes 2^64,
  // printed as 1.8446744073709552e+19.
  check_table<double>({
      {Value(2.5), "2.5"},
      {Value(3u), "3"},
      {Value(-3), "-3"},
      {Value(kU64Max), "1.8446744073709552e+19"},
      {Value(kConvertNaN), "nan"},
      {Value("1.5"), "error: Cannot convert `String` to `f64`"},
  });
  // Narrowing rounds and does not fail. 16777217 is 2^24 + 1, halfway between two floats, and goes
  // to the even one, 16777216; numbers far beyond the range become infinities.
  check_table<float>({
      {Value(-5), "-5"},
      {Value(0.1), "0.1"},
      {Value(16777217u), "16777216"},
      {Value(1e300), "inf"},
      {Value(-1e300), "-inf"},
      {Value(3.4028235e38), "3.4028235e+38"},  // just above FLT_MAX, rounds down
      {Value(3.4028235677973366e38), "inf"},  // halfway: ties to even give infinity
      {Value(Object{}), "error: Cannot convert `Object` to `f32`"},
  });
  // The Bool row names `f64`, the type converted first; NaN gets an error of its own after that
  // step.
  check_table<NotNan>({
      {Value(1.5), "1.5"},
      {Value(7), "7"},
      {Value(kConvertNaN), "error: NotNan constructed with NaN"},
      {Value(false), "error: Cannot convert `Bool` to `f64`"},
  });
  EXPECT_FALSE(NotNan::make(kConvertNaN));
  EXPECT_EQ(NotNan::make(2.0)->value(), 2.0);
}

TEST(DynScalars, BoolTextPathChar) {
  // No coercion between kinds: neither the number 1 nor the text "true" counts as a bool.
  check_table<bool>({
      {Value(true), "true"},
      {Value(1), "error: Cannot convert `I64` to `bool`"},
      {Value("true"), "error: Cannot convert `String` to `bool`"},
  });
  check_table<std::string>({
      {Value("text"), "text"},
      {Value(), "error: Cannot convert `Null` to `String`"},
      {Value(5u), "error: Cannot convert `U64` to `String`"},
  });
  check_table<std::filesystem::path>({
      {Value("/tmp/x"), "/tmp/x"},
      {Value(1), "error: Cannot convert `I64` to `PathBuf`"},
  });
  // Length is counted in code points: this text is two bytes long in UTF-8 but one character.
  EXPECT_EQ(*from_dynamic<char32_t>(Value("\u00e9")), U'\u00e9');
  EXPECT_EQ(*from_dynamic<char32_t>(Value("x")), U'x');
  for (const Value& bad : {Value(""), Value("ab"), Value("\u00e9e")}) {
    // Asserted before error() is read, since reading the error of a successful result is
    // undefined.
    ASSERT_FALSE(from_dynamic<char32_t>(bad));
    EXPECT_EQ(from_dynamic<char32_t>(bad).error().kind(), Error::Kind::CharFromWrongSizedString);
  }
  EXPECT_EQ(*to_dynamic(U'\u4e16').as_string(), "\u4e16");
  // Bytes that are not UTF-8 read as one U+FFFD; a surrogate is written as one.
  EXPECT_EQ(*from_dynamic<char32_t>(Value("\xe2\x82")), U'\uFFFD');
  EXPECT_EQ(*to_dynamic(char32_t{0xD800}).as_string(), "\uFFFD");
}

TEST(DynDurations, SecondsToNanosecondPrecision) {
  // The number is in seconds whatever unit the target type has, so 0.25 gives 250 milliseconds in
  // both lines.
  EXPECT_EQ(*from_dynamic<std::chrono::milliseconds>(Value(0.25)), 250ms);
  EXPECT_EQ(*from_dynamic<std::chrono::nanoseconds>(Value(0.25)), 250ms);
  // One nanosecond above a second survives the double, whose steps near 1 are about 2.2e-16.
  EXPECT_EQ(*from_dynamic<std::chrono::nanoseconds>(Value(1.000000001)), 1000000001ns);
  EXPECT_EQ(*from_dynamic<std::chrono::nanoseconds>(Value(3u)), 3s);
  EXPECT_EQ(*from_dynamic<std::chrono::seconds>(Value(2)), 2s);
  EXPECT_EQ(*from_dynamic<std::chrono::nanoseconds>(Value(0.0)), 0ns);
  struct Bad {
    Value value;
    std::string_view text;
  };
  // A 64-bit count of nanoseconds ends near 9.2e9 seconds, about 292 years, so the largest
  // integers overflow as surely as 1e300 and infinity do. A String fails earlier, with the error
  // of the number conversion.
  const Bad bad[] = {
      {Value(-1), "duration must not be negative"},
      {Value(-0.5), "duration must not be negative"},
      {Value(kConvertNaN), "duration must not be NaN"},
      {Value(std::numeric_limits<double>::infinity()), "duration is too large"},
      {Value(1e300), "duration is too large"},
      {Value(kU64Max), "duration is too large"},
      {Value(kI64Max), "duration is too large"},
      {Value("1s"), "Cannot convert `String` to `f64`"},
  };
  for (const auto& b : bad) {
    auto result = from_dynamic<std::chrono::nanoseconds>(b.value);
    ASSERT_FALSE(result) << b.value.debug_string();
    EXPECT_EQ(result.error().to_string(), b.text);
  }
  // Durations are written back as seconds in an F64, the form that reading accepts.
  EXPECT_EQ(*to_dynamic(std::chrono::milliseconds(250)).as_f64(), 0.25);
}

TEST(DynValueTarget, DeepCopyNeverFails) {
  // An Array inside an Object, so the copy has to go through more than one level.
  const Value source(Object{{"a", Value(Array{{Value(1)}})}});
  auto copy = from_dynamic<Value>(source);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(same_content(*copy, source));
  EXPECT_TRUE(same_content(to_dynamic(source), source));
}

// ---- collections --------------------------------------------------------------

TEST(DynOptional, NullIsAbsent) {
  EXPECT_EQ(*from_dynamic<std::optional<std::string>>(Value()), std::nullopt);
  EXPECT_EQ(*from_dynamic<std::optional<std::string>>(Value("x")), "x");
  // A value that is not Null fails with the error of the inner type; the optional does not show in
  // the text.
  EXPECT_EQ(from_dynamic<std::optional<std::string>>(Value(1)).error().to_string(),
            "Cannot convert `I64` to `String`");
  EXPECT_TRUE(to_dynamic(std::optional<int>()).is_null());
  EXPECT_EQ(*to_dynamic(std::optional<int>(3)).as_i64(), 3);
}

TEST(DynList, ArraysAndTheEmptyObject) {
  // One I64 and one U64 element: each is converted by itself, so a list may mix them.
  EXPECT_EQ(*from_dynamic<std::vector<int>>(Value(Array{{Value(1), Value(2u)}})),
            (std::vector<int>{1, 2}));
  // An Object without keys reads as an empty list, while a single key is enough to make it an
  // error.
  EXPECT_TRUE(from_dynamic<std::vector<int>>(Value(Object{}))->empty());
  EXPECT_EQ(from_dynamic<std::vector<int>>(Value(Object{{"a", 1}})).error().to_string(),
            "Cannot convert `Object` to `Vec`");
  EXPECT_EQ(from_dynamic<std::vector<int>>(Value(1)).error().to_string(),
            "Cannot convert `I64` to `Vec`");
  // The first failing element is returned unchanged, without its index.
  EXPECT_EQ(from_dynamic<std::vector<int>>(Value(Array{{Value(1), Value("x"), Value(1.0)}}))
                .error()
                .to_string(),
            "Cannot convert `String` to `i32`");
  EXPECT_TRUE(same_content(to_dynamic(std::vector<std::string>{"a", "b"}),
                           Value(Array{{Value("a"), Value("b")}})));
}

TEST(DynFixedArray, ExactCountOnlyFromAnArray) {
  using Eight = std::array<int, 8>;
  using Seven = std::array<int, 7>;
  using Empty = std::array<int, 0>;
  // Holds 0 to 6 and serves both the mismatch with eight and the exact fit below.
  Array seven;
  for (int i = 0; i < 7; ++i) seven.inner.push_back(Value(i));
  EXPECT_EQ(from_dynamic<Eight>(Value(seven)).error().to_string(),
            "Cannot coerce vec of size 7 to array of size 8");
  EXPECT_EQ(from_dynamic<Eight>(Value(seven)).error(), Error::array_size_mismatch(7, 8));
  EXPECT_EQ(*from_dynamic<Seven>(Value(seven)), (Seven{0, 1, 2, 3, 4, 5, 6}));
  // Unlike the vector above, a fixed array refuses the empty Object even when it has no elements
  // itself.
  EXPECT_EQ(from_dynamic<Empty>(Value(Object{})).error().to_string(),
            "Cannot convert `Object` to `array`");
  EXPECT_TRUE(from_dynamic<Empty>(Value(Array{})));
  // Element failures come before the count check.
  EXPECT_EQ(from_dynamic<Eight>(Value(Array{{Value("x")}})).error().to_string(),
            "Cannot convert `String` to `i32`");
  EXPECT_TRUE(same_content(to_dynamic(std::array<bool, 2>{true, false}),
                           Value(Array{{Value(true), Value(false)}})));
}

TEST(DynMap, EntriesInKeyOrder) {
  // Entered as b, then a, so the result does not rest on the keys being given in order.
  const Value value(Object{{"b", "2"}, {"a", "1"}});
  EXPECT_EQ(*(from_dynamic<std::map<std::string, std::string>>(value)),
            (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  auto unordered = from_dynamic<std::unordered_map<std::string, std::string>>(value);
  ASSERT_TRUE(unordered);
  EXPECT_EQ(unordered->at("b"), "2");
  // The leniency of lists has no counterpart here: an empty Array is not an empty map.
  EXPECT_EQ((from_dynamic<std::map<std::string, int>>(Value(Array{}))).error().to_string(),
            "Cannot convert `Array` to `HashMap`");

  Object int_key{{"a", 1}};
  // The value 4 would convert to int, so the failure comes from the key.
  int_key.insert(Value(3), Value(4));
  EXPECT_EQ((from_dynamic<std::map<std::string, int>>(Value(int_key))).error().to_string(),
            "Cannot convert `I64` to `String`");
  EXPECT_EQ((from_dynamic<std::map<std::string, int>>(Value(Object{{"a", "x"}})))
                .error()
                .to_string(),
            "Cannot convert `String` to `i32`");
}

TEST(DynMap, LaterKeyInKeyOrderWinsWhenKeysCollide) {
  // 5 and 5u are two different keys of the Object, but both become the same uint8_t. The U64 entry
  // is stored first and the I64 entry replaces it, which leaves one entry.
  Object object;
  object.insert(Value(5), Value("from I64"));
  object.insert(Value(5u), Value("from U64"));  // U64 orders before I64
  auto map = from_dynamic<std::map<std::uint8_t, std::string>>(Value(object));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), 1u);
  EXPECT_EQ(map->at(5), "from I64");
  // Keys go through the same range checks as values: 300 is above 255.
  EXPECT_EQ((from_dynamic<std::map<std::uint8_t, std::string>>(
                 Value(Object{{300u, "x"}})))
                .error()
                .to_string(),
            "number too large to fit in target type");
}

TEST(DynMap, ToDynamic) {
  const Value value = to_dynamic(std::map<std::string, double>{{"x", 1.5}, {"y", 2.0}});
  EXPECT_TRUE(same_content(value, Value(Object{{"x", 1.5}, {"y", 2.0}})));
  // The expected key is 1u because a uint8_t is unsigned.
  const Value indexed = to_dynamic(std::unordered_map<std::uint8_t, bool>{{1, true}});
  EXPECT_TRUE(same_content(indexed, Value(Object{{1u, true}})));
}

TEST(DynPath, InvalidUtf8IsReplacedOnTheWayOut) {
  // The literal is split because b is a hexadecimal digit: written together, \xffb would be read
  // as one escape.
  EXPECT_EQ(*to_dynamic(std::filesystem::path("/tmp/a\xff" "b")).as_string(),
            "/tmp/a\uFFFDb");
  EXPECT_EQ(*to_dynamic(std::filesystem::path("/tmp/\u00e9")).as_string(), "/tmp/\u00e9");
}

// ---- member-based conversions -----------------------------------------------

struct Celsius {
  double degrees = 0;
  static std::expected<Celsius, Error> from_dynamic(const Value& value,
                                                    const ConversionOptions& options) {
    // The qualified name is needed: inside the struct the static member from_dynamic hides the
    // function template of the namespace.
    auto d = dynamic_value::from_dynamic<double>(value, options);
    if (!d) return std::unexpected(d.error());
    return Celsius{*d};
  }
  Value to_dynamic() const { return Value(degrees); }
};

TEST(DynMembers, PrimaryTemplatesUseMemberConversions) {
  // The first element is an I64, so the member conversion also has to pass through the integer to
  // double step.
  auto list = from_dynamic<std::vector<Celsius>>(Value(Array{{Value(20), Value(21.5)}}));
  ASSERT_TRUE(list);
  EXPECT_EQ((*list)[1].degrees, 21.5);
  EXPECT_EQ(*to_dynamic(Celsius{3.0}).as_f64(), 3.0);
  // The inner braces make one Celsius of 1.0, so the vector has a single element.
  EXPECT_TRUE(same_content(to_dynamic(std::vector<Celsius>{{1.0}}),
                           Value(Array{{Value(1.0)}})));
}

}  // namespace
}  // namespace dynamic_value
