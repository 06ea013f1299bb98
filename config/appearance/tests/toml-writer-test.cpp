// Dynamic values turned into TOML, and TOML written in the scheme layout:
// keys, nesting, arrays, texts and numbers, read back by toml++ and by
// Python's tomllib.

#include "config/appearance/toml-writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "config/appearance/toml-from-dynamic.h"
#include "startup-env/toml-to-dynamic.h"
#include "test-support/command-output.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;

// The written text of `value` (an Object), or the error.
std::string written(const Value& value) {
  // Conversion and writing can each fail, and either error comes back as plain text, so a row can
  // expect TOML or a message. `value` has to be an Object: for another kind, as_table() gives a
  // null pointer, which is dereferenced here.
  auto node = toml_value_from_dynamic(value);
  if (!node) return node.error().to_string();
  auto text = write_toml_text(*(*node)->as_table());
  return text ? *text : text.error().to_string();
}

// The two helpers pin the kind of a number, since key order and the range check depend on whether
// it is U64 or I64.
Value u64(std::uint64_t n) { return Value(n); }
Value i64(std::int64_t n) { return Value(n); }

TEST(TomlFromDynamic, KeysValuesAndFailures) {
  struct Case {
    std::string_view what;
    Value value;
    std::string_view result;
  };
  // Sorting works on the key's text, not its number: 2 and 10 become "2" and "10", and "10" comes
  // first because '1' is below '2'. The float key 1.5 needs quotes for its dot, while 2.0 turns
  // into a bare 2.
  const Case cases[] = {
      // Keys in byte order of their texts.
      {"number keys", Value(Object{{u64(2), "b"}, {u64(10), "a"}}), "10 = \"a\"\n2 = \"b\"\n"},
      {"signed and float keys", Value(Object{{i64(-3), 1}, {Value(1.5), 2}, {Value(2.0), 3}}),
       "-3 = 1\n\"1.5\" = 2\n2 = 3\n"},
      // U64 keys come after String keys in an Object, so the number wins.
      {"same key text", Value(Object{{"2", "text key"}, {u64(2), "number key"}}),
       "2 = \"number key\"\n"},
      {"null entries left out", Value(Object{{"a", Value()}, {"b", true}}), "b = true\n"},
      {"only null entries", Value(Object{{"a", Value()}}), ""},
      {"largest integer", Value(Object{{"n", u64(9223372036854775807ull)}, {"m", i64(-5)}}),
       "m = -5\nn = 9223372036854775807\n"},
      {"integer too large", Value(Object{{"n", u64(9223372036854775808ull)}}),
       "number too large to fit in target type"},
      {"null in an array", Value(Object{{"a", Array{{Value(1), Value()}}}}),
       "cannot map Null to toml"},
      {"null key", Value(Object{{Value(), 1}}), "toml keys must be strings nil"},
      {"bool key", Value(Object{{Value(true), 1}}), "toml keys must be strings true"},
      // A null key fails even where its value is Null.
      {"bool key with null value", Value(Object{{Value(false), Value()}}),
       "toml keys must be strings false"},
      {"object key", Value(Object{{Value(Object{}), 1}}), "toml keys must be strings {}"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.value), c.result) << c.what;

  // Values that are not Objects can't go through written(), so they are converted directly here.
  // Null fails at the top just as it does inside an array.
  auto null = toml_value_from_dynamic(Value());
  ASSERT_FALSE(null);
  EXPECT_EQ(null.error().to_string(), "cannot map Null to toml");
  auto array = toml_value_from_dynamic(Value(Array{{Value("x"), Value(2.5)}}));
  ASSERT_TRUE(array);
  EXPECT_TRUE((*array)->is_array());
}

// One Object and the exact text expected for it in the default array layout. The rows are also
// parsed back by two readers, so each value must convert without error.
struct LayoutCase {
  std::string_view what;
  Value value;
  std::string_view text;
};

// Each call builds a new list, which lets a test move the values out of its copy.
std::vector<LayoutCase> layout_cases() {
  std::vector<LayoutCase> cases;
  // "m" and "z" must be written before [a], although "a" sorts first: a key that follows a section
  // header belongs to that section.
  cases.push_back({"plain values before sections",
                   Value(Object{{"z", 1}, {"a", Object{{"b", true}}}, {"m", "x"}}),
                   "m = \"x\"\nz = 1\n\n[a]\nb = true\n"});
  // Empty sections keep their headers, since without the line [d] the table would be lost on
  // reading back.
  cases.push_back(
      {"nested and empty sections",
       Value(Object{{"a", Object{{"b", Object{{"c", Object{}}}}, {"v", 1}}}, {"d", Object{}}}),
       "[a]\nv = 1\n\n[a.b]\n\n[a.b.c]\n\n[d]\n"});
  // Bare keys may hold only ASCII letters, digits, '-' and '_'. Without quotes, dotted.key would
  // be read as `key` inside a table `dotted`, and an empty key could not be written.
  cases.push_back({"quoted keys",
                   Value(Object{{"x y", Object{{"k", 1}}},
                                {"plain-key_9", 1},
                                {"dotted.key", 2},
                                {"", 3},
                                {"\xc3\xa9t\xc3\xa9", 4}}),
                   "\"\" = 3\n\"dotted.key\" = 2\nplain-key_9 = 1\n\"\xc3\xa9t\xc3\xa9\" = "
                   "4\n\n[\"x y\"]\nk = 1\n"});
  cases.push_back({"escaped texts",
                   Value(Object{{"s",
                                 "q\"b\\t\tn\nc\x01"
                                 "d\x7f\xc3\xa9"}}),
                   "s = \"q\\\"b\\\\t\\tn\\nc\\u0001d\\u007F\xc3\xa9\"\n"});
  // A whole number keeps its ".0", because a plain 1 would read back as an integer. The sign of
  // -0.0 is kept too.
  cases.push_back({"floats",
                   Value(Object{{"a", 1.0},
                                {"b", 0.5},
                                {"c", 1e300},
                                {"d", -0.0},
                                {"e", 123456789.0},
                                {"f", 1e-7},
                                {"g", std::numeric_limits<double>::infinity()},
                                {"h", -std::numeric_limits<double>::infinity()}}),
                   "a = 1.0\nb = 0.5\nc = 1e+300\nd = -0.0\ne = 123456789.0\nf = 1e-07\ng = "
                   "inf\nh = -inf\n"});
  // Up to one element stays on the line; from two on, each element gets its own line and a
  // trailing comma, which TOML allows in arrays.
  cases.push_back(
      {"arrays by length",
       Value(Object{
           {"none", Array{}}, {"one", Array{{Value("x")}}}, {"two", Array{{Value(1), Value(2)}}}}),
       "none = []\none = [\"x\"]\ntwo = [\n    1,\n    2,\n]\n"});
  // Each array is laid out by its own length: the outer one has three elements and is split, [1,
  // 2] is split one level deeper, and [3] and [] stay whole.
  cases.push_back({"nested arrays",
                   Value(Object{{"a", Array{{Value(Array{{Value(1), Value(2)}}),
                                             Value(Array{{Value(3)}}), Value(Array{})}}}}),
                   "a = [\n    [\n        1,\n        2,\n    ],\n    [3],\n    [],\n]\n"});
  // Tables inside an array are written inline, and everything within them stays on that line, even
  // `y` with its two elements.
  cases.push_back({"tables in arrays",
                   Value(Object{{"a", Array{{Value(Object{{"x", 1},
                                                          {"y", Array{{Value(1), Value(2)}}},
                                                          {"z", Object{{"w", false}}}}),
                                             Value(Object{})}}}}),
                   "a = [\n    { x = 1, y = [1, 2], z = { w = false } },\n    {},\n]\n"});
  return cases;
}

TEST(TomlWriter, Layout) {
  for (const LayoutCase& c : layout_cases()) {
    SCOPED_TRACE(c.what);
    const std::string text = written(c.value);
    EXPECT_EQ(text, c.text);
    // What is written reads back to the same values.
    toml::table parsed;
    // toml::parse reports bad text by throwing; the catch turns that into a failure of this row
    // with the parser's description.
    try {
      parsed = toml::parse(text);
    } catch (const toml::parse_error& error) {
      FAIL() << error.description();
    }
    // Both sides pass through the same conversion back to dynamic values, so this compares only
    // what writing and parsing did, not what the first conversion changes, such as number keys
    // turned into text.
    auto node = toml_value_from_dynamic(c.value);
    ASSERT_TRUE(node);
    EXPECT_TRUE(dynamic_value::same_content(startup_env::toml_value_to_dynamic(parsed),
                                            startup_env::toml_value_to_dynamic(**node)));
  }
}

TEST(TomlWriter, TomllibReadsEveryLayout) {
  // All rows go under case0, case1 and so on in one table, so Python starts only once, and
  // sections get longer paths such as [case1.a.b].
  Object all;
  std::size_t i = 0;
  for (LayoutCase& c : layout_cases())
    all.insert(Value("case" + std::to_string(i++)), std::move(c.value));
  const std::string text = written(Value(std::move(all)));
  // printf %s passes the quoted text on without reading its backslashes as escapes. tomllib.loads
  // raises on invalid TOML, so "ok" is printed only if the whole text parses.
  auto read = test_support::command_output(
      "printf %s " + test_support::shell_quote(text) +
      " | python3 -c 'import sys, tomllib; tomllib.loads(sys.stdin.read()); print(\"ok\")'");
  ASSERT_TRUE(read) << text;
  EXPECT_EQ(*read, "ok\n");
}

TEST(TomlWriter, OneLineLayoutKeepsEveryArrayOnItsLine) {
  const Value value(Object{
      {"a", Array{{Value(Array{{Value(1), Value(2)}}), Value(Object{{"x", Array{{Value(3), Value(4)}}}})}}},
      {"t", Object{{"b", Array{{Value("p"), Value("q"), Value("r")}}}}}});
  auto node = toml_value_from_dynamic(value);
  ASSERT_TRUE(node);
  // The default layout would split these arrays, as each has at least two elements. Sections are
  // not affected: [t] still gets its header.
  auto text = write_toml_text(*(*node)->as_table(), TomlArrayLayout::OneLine);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "a = [[1, 2], { x = [3, 4] }]\n\n[t]\nb = [\"p\", \"q\", \"r\"]\n");
}

TEST(TomlWriter, NestingIsBounded) {
  Value deep(Object{{"leaf", 1}});
  // Each turn wraps the value in one more table. The conversion refuses this depth itself, so the
  // writer is not reached.
  for (int i = 0; i < 600; ++i) deep = Value(Object{{"t", std::move(deep)}});
  EXPECT_EQ(written(deep), "value nested deeper than 512 levels");

  toml::table document;
  toml::table* table = &document;
  // Building the toml++ tables by hand skips the conversion, so here the writer's own limit must
  // answer. insert_or_assign returns an iterator to the stored table, and the next turn has to
  // fill that one rather than the temporary.
  for (int i = 0; i < 600; ++i) {
    table = table->insert_or_assign("t", toml::table{}).first->second.as_table();
  }
  auto text = write_toml_text(document);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().to_string(), "value nested deeper than 512 levels");
}

}  // namespace
}  // namespace config
