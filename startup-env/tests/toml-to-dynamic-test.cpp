/*
 * Checks how parsed TOML becomes a dynamic value, which has no date type and allows keys that
 * aren't text. Each document goes through the TOML parser, and the value under "v" is converted
 * and compared with a hand-built one. Dates and times become strings. A table gets integer keys
 * only if each of its keys reads as one, and the last test tries that key parser by itself.
 */
#include "startup-env/toml-to-dynamic.h"

#include <gtest/gtest.h>

namespace startup_env {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;

struct TomlCase {
  const char* name;
  std::string_view text;  // a document whose key "v" holds the value under test
  Value expected;
};

// Parse errors and a missing "v" are reported as test failures and give a default Value, so the
// caller goes on to its own comparison instead of ending in an exception.
Value convert_v(std::string_view text) {
  toml::table table;
  try {
    table = toml::parse(text);
  } catch (const toml::parse_error& error) {
    ADD_FAILURE() << error.description();
    return Value();
  }
  // The node belongs to the table, so it is converted before the table goes out of scope.
  const toml::node* node = table.get("v");
  if (node == nullptr) {
    ADD_FAILURE() << "no key v";
    return Value();
  }
  return toml_value_to_dynamic(*node);
}

TEST(TomlToDynamic, ConversionTable) {
  // The choice of key type is made per table: 16 beside x stays the text "16", while a nested
  // table decides for itself. 9223372036854775808 is one above the largest 64-bit integer and
  // stays text; the lowest value, with the same digits and a minus sign, still fits.
  const TomlCase cases[] = {
      {"string", "v = \"#1e1e2e\"", Value("#1e1e2e")},
      {"integer", "v = -42", Value(std::int64_t{-42})},
      {"float", "v = 0.5", Value(0.5)},
      {"boolean", "v = true", Value(true)},
      {"offset date-time", "v = 1979-05-27T07:32:00Z", Value("1979-05-27T07:32:00Z")},
      {"local date", "v = 1979-05-27", Value("1979-05-27")},
      {"local time", "v = 07:32:00", Value("07:32:00")},
      {"date-time with fraction and offset", "v = 1979-05-27T00:32:00.999999-07:00",
       Value("1979-05-27T00:32:00.999999-07:00")},
      {"local date-time", "v = 1979-05-27T07:32:00", Value("1979-05-27T07:32:00")},
      {"array in order", "v = [\"b\", 1, [true]]",
       Value(Array{{Value("b"), Value(1), Value(Array{{Value(true)}})}})},
      {"empty array", "v = []", Value(Array{})},
      {"integer keys", "[v]\n16 = \"#000000\"\n17 = \"#ffffff\"",
       Value(Object{{Value(16), Value("#000000")}, {Value(17), Value("#ffffff")}})},
      {"signed integer keys", "[v]\n\"+7\" = 1\n\"-3\" = 2\n\"0\" = 3",
       Value(Object{{Value(7), Value(1)}, {Value(-3), Value(2)}, {Value(0), Value(3)}})},
      {"one text key keeps all keys as text", "[v]\n16 = \"a\"\nx = \"b\"",
       Value(Object{{Value("16"), Value("a")}, {Value("x"), Value("b")}})},
      {"out of range stays text", "[v]\n9223372036854775808 = 1",
       Value(Object{{Value("9223372036854775808"), Value(1)}})},
      {"lowest integer key", "[v]\n\"-9223372036854775808\" = 1",
       Value(Object{{Value(std::numeric_limits<std::int64_t>::min()), Value(1)}})},
      {"sign alone, doubled sign, spaces, underscores stay text",
       "[v]\n\"+\" = 1\n\"+-5\" = 2\n\" 5\" = 3\n\"1_0\" = 4\n\"\" = 5",
       Value(Object{{Value("+"), Value(1)},
                    {Value("+-5"), Value(2)},
                    {Value(" 5"), Value(3)},
                    {Value("1_0"), Value(4)},
                    {Value(""), Value(5)}})},
      {"empty table", "[v]", Value(Object{})},
      {"nested tables convert recursively",
       "[v.colors]\nansi = [\"black\"]\n[v.colors.indexed]\n16 = \"#123456\"",
       Value(Object{{Value("colors"),
                     Value(Object{{Value("ansi"), Value(Array{{Value("black")}})},
                                  {Value("indexed"),
                                   Value(Object{{Value(16), Value("#123456")}})}})}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value got = convert_v(c.text);
    // The failure message prints both values in full, since a nested difference is hard to find
    // from the case name.
    EXPECT_TRUE(dynamic_value::same_content(got, c.expected))
        << "got " << got.debug_string() << "\nwant " << c.expected.debug_string();
  }
}

// Keys keep their variant: numbers for the palette's indexed colours.
TEST(TomlToDynamic, KeyVariants) {
  Value numbers = convert_v("[v]\n16 = 1\n\"+7\" = 2");
  // Stops the test before the pointer is dereferenced if the result isn't an object.
  ASSERT_NE(numbers.as_object(), nullptr);
  for (const auto& [key, value] : *numbers.as_object()) EXPECT_NE(key.as_i64(), nullptr);
  // "+7" is stored as the number 7, so the sign is lost. A lookup by the text "16" finds nothing,
  // because number and text keys are distinct.
  EXPECT_NE(numbers.as_object()->find(Value(7)), numbers.as_object()->end());
  EXPECT_EQ(numbers.as_object()->get_by_str("16"), nullptr);

  // The key x can't be a number, so 16 becomes text as well and is found by its text.
  Value texts = convert_v("[v]\n16 = 1\nx = 2");
  ASSERT_NE(texts.as_object(), nullptr);
  for (const auto& [key, value] : *texts.as_object()) EXPECT_NE(key.as_string(), nullptr);
  EXPECT_NE(texts.as_object()->get_by_str("16"), nullptr);
}

TEST(TomlToDynamic, IntegerKeys) {
  struct KeyCase {
    std::string_view key;
    // Empty means the key must be rejected.
    std::optional<std::int64_t> value;
  };
  // Leading zeros are read as decimal, so "007" is 7, and "-0" is plain 0. A sign needs digits
  // after it, and exponent and hex forms are refused. The last two keys are the largest value that
  // fits and one below the lowest.
  const KeyCase cases[] = {
      {"16", 16},     {"+7", 7},        {"-0", 0},  {"007", 7},
      {"", {}},       {"+", {}},        {"-", {}},  {"1e3", {}},
      {"0x10", {}},   {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775809", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    std::int64_t out = 0;
    bool ok = parse_integer_key(c.key, out);
    EXPECT_EQ(ok, c.value.has_value());
    // Both conditions are needed: after a wrong acceptance c.value is empty and must not be
    // dereferenced.
    if (ok && c.value) {
      EXPECT_EQ(out, *c.value);
    }
  }
}

}  // namespace
}  // namespace startup_env
