/*
 * Pins the text forms of dynamic values: the compact form, the indented form and the number format
 * they rely on. Tables pair a value with its exact expected text, and the compact one is checked
 * through both `debug_string` and `fmt`. Further tests build deep arrays to show that printing
 * stops at the nesting limit, and parse printed doubles back to prove that no precision is lost.
 */
#include <cstdlib>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dynamic-value/value.h"

namespace dynamic_value {
namespace {

TEST(DynDebugForm, CompactTable) {
  struct Case {
    Value value;
    std::string_view text;
  };
  // Doubles keep a ".0" so they can't be mistaken for integers. Notation changes with size: 1e15
  // is written out and 1e16 is not, 0.0001 is written out and 1.5e-5 is not. Printable non-ASCII
  // text stays as it is, while control characters, the zero-width space and invalid bytes are
  // escaped. The string with an embedded NUL needs its explicit length, or it would end at the
  // NUL. Object entries print in key order, whatever the insertion order.
  const Case cases[] = {
      {Value(), "nil"},
      {Value(true), "true"},
      {Value(false), "false"},
      {Value("a\"b"), R"("a\"b")"},
      {Value("back\\slash"), R"("back\\slash")"},
      {Value("\n\r\t"), R"("\n\r\t")"},
      {Value(std::string("nul\0!", 5)), R"("nul\0!")"},
      {Value("\x1b[0m"), R"("\u{1b}[0m")"},
      {Value("del\x7f"), R"("del\u{7f}")"},
      {Value("zw\u200bsp"), R"("zw\u{200b}sp")"},
      {Value("caf\u00e9 \u4e16"), "\"caf\u00e9 \u4e16\""},
      {Value("bad\xff"), R"("bad\x{ff}")"},
      {Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {Value(2.0), "2.0"},
      {Value(0.5), "0.5"},
      {Value(100.0), "100.0"},
      {Value(-1.25), "-1.25"},
      {Value(0.1), "0.1"},
      {Value(1.0 / 3.0), "0.3333333333333333"},
      {Value(1e15), "1000000000000000.0"},
      {Value(1e16), "1e16"},
      {Value(1.5e17), "1.5e17"},
      {Value(0.0001), "0.0001"},
      {Value(1.5e-5), "1.5e-5"},
      {Value(-2.5e-7), "-2.5e-7"},
      {Value(0.0), "0.0"},
      {Value(-0.0), "-0.0"},
      {Value(std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {Value(std::numeric_limits<double>::infinity()), "inf"},
      {Value(-std::numeric_limits<double>::infinity()), "-inf"},
      {Value(Array{}), "Array { inner: [] }"},
      {Value(Array{{Value(1), Value("a"), Value()}}), R"(Array { inner: [1, "a", nil] })"},
      {Value(Object{}), "{}"},
      {Value(Object{{"b", Value()}, {"a", 1}}), R"({"a": 1, "b": nil})"},
      {Value(Object{{"o", Value(Object{{1, 2.0}})}}), R"({"o": {1: 2.0}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.debug_string(), c.text);
    // The formatter must agree with `debug_string` for every row.
    EXPECT_EQ(fmt::format("{}", c.value), c.text);
  }
}

TEST(DynDebugForm, PrettyTable) {
  struct Case {
    Value value;
    std::string_view text;
  };
  // Every element ends with a comma, including the last. An empty object stays on one line, but an
  // empty array still opens its outer braces.
  const Case cases[] = {
      {Value(5), "5"},
      {Value(Object{}), "{}"},
      {Value(Object{{"name", Value()}, {"size", 5}}),
       "{\n"
       "    \"name\": nil,\n"
       "    \"size\": 5,\n"
       "}"},
      {Value(Array{}),
       "Array {\n"
       "    inner: [],\n"
       "}"},
      {Value(Array{{Value(1), Value("x")}}),
       "Array {\n"
       "    inner: [\n"
       "        1,\n"
       "        \"x\",\n"
       "    ],\n"
       "}"},
      {Value(Object{{"outer", Value(Object{{"inner", Value(Array{{Value(true)}})}})}}),
       "{\n"
       "    \"outer\": {\n"
       "        \"inner\": Array {\n"
       "            inner: [\n"
       "                true,\n"
       "            ],\n"
       "        },\n"
       "    },\n"
       "}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.pretty_string(), c.text);
  const Object object{{"a", 1}};
  // A bare object must print the same as one wrapped in a value.
  EXPECT_EQ(object.pretty_string(), Value(object).pretty_string());
  EXPECT_EQ(object.debug_string(), Value(object).debug_string());
}

// Wraps the number 7 in `depth` arrays, from the inside out: depth 2 gives `[[7]]`. Moving the
// value at each step avoids a deep copy per level.
Value nested_debug_arrays(std::size_t depth) {
  Value v(7);
  for (std::size_t i = 0; i < depth; ++i) {
    Array a;
    a.inner.push_back(std::move(v));
    v = Value(std::move(a));
  }
  return v;
}

TEST(DynDebugForm, NestingBeyondTheLimitPrintsAMarker) {
  // Exactly at the limit the innermost 7 is still printed; one level more and the marker appears
  // in its place.
  const Value at_limit = nested_debug_arrays(kMaxNestingDepth);
  EXPECT_EQ(at_limit.debug_string().find("deeper"), std::string::npos);
  EXPECT_NE(at_limit.debug_string().find("[7]"), std::string::npos);

  const Value beyond = nested_debug_arrays(kMaxNestingDepth + 1);
  const std::string compact = beyond.debug_string();
  EXPECT_NE(compact.find("[<value nested deeper than 512 levels>]"), std::string::npos);
  // Searching for the digit works because the marker's own number, 512, contains no 7.
  EXPECT_EQ(compact.find('7'), std::string::npos);
  EXPECT_NE(beyond.pretty_string().find("<value nested deeper than 512 levels>"),
            std::string::npos);

  // Far deeper input prints in bounded time and stack.
  const Value very_deep = nested_debug_arrays(100'000);
  EXPECT_NE(very_deep.debug_string().find("deeper than 512"), std::string::npos);
}

TEST(DynDebugForm, FormatF64RoundTrips) {
  // Covers the extremes of the double range, values just below the points where the notation
  // changes (9.99e-5 and 1e16 - 2), and 0.1 and 0.3, which have no exact binary form.
  const double samples[] = {1.0,    0.1,     123456.789, 9007199254740993.0, 5e-324,
                            1e-4,   9.99e-5, 1.7976931348623157e308,         2.2250738585072014e-308,
                            1e16 - 2, 0.3};
  for (double d : samples) {
    const std::string text = format_f64(d);
    // Exact equality is intended: the printed digits must identify the same double, not a near
    // one.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
  }
}

}  // namespace
}  // namespace dynamic_value
