#include "dynamic-value/record-schema.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dynamic-value/enumeration.h"

// Records declared by a field table: every kind of row (required, default,
// optional, checked, deprecated, own conversion and writer), a record nested
// in another, and the named fields of an enum variant.

namespace schema_example {

enum class Shade { Light, Dark };

std::optional<std::string> positive(const int& n) {
  if (n > 0) return std::nullopt;
  return "must be positive, not " + std::to_string(n);
}

// Reads a count from a text such as "3x", to show a row's own conversion.
std::expected<int, dynamic_value::Error> count_from_text(const dynamic_value::Value& value,
                                                         const dynamic_value::ConversionOptions&) {
  const std::string* s = value.as_string();
  if (!s || s->empty() || s->back() != 'x') {
    return std::unexpected(dynamic_value::Error::message("expected a count such as 3x"));
  }
  return std::stoi(s->substr(0, s->size() - 1));
}
dynamic_value::Value count_to_text(const int& n) {
  return dynamic_value::Value(std::to_string(n) + "x");
}

struct Inner {
  int depth = 1;
  static constexpr auto schema() {
    return dynamic_value::record("Inner", dynamic_value::field("depth", &Inner::depth).required());
  }
  friend bool operator==(const Inner&, const Inner&) = default;
};

struct Panel {
  std::string title{};
  int width = 80;
  std::optional<std::string> font{};
  Shade shade = Shade::Light;
  int repeat = 1;
  bool legacy = false;
  std::vector<Inner> parts{};
  Inner inner{};

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record(
        "Panel", field("title", &Panel::title).required(),
        field("width", &Panel::width).check(&positive), field("font", &Panel::font),
        field("shade", &Panel::shade),
        field("repeat", &Panel::repeat).convert(&count_from_text).write(&count_to_text),
        field("legacy", &Panel::legacy).deprecated("it does nothing"),
        field("parts", &Panel::parts), field("inner", &Panel::inner));
  }
  friend bool operator==(const Panel&, const Panel&) = default;
};

}  // namespace schema_example

template <>
struct dynamic_value::EnumNames<schema_example::Shade> {
  static constexpr std::string_view type_name = "Shade";
  static constexpr std::string_view names[] = {"Light", "Dark"};
};

namespace dynamic_value {
namespace {

using schema_example::Inner;
using schema_example::Panel;
using schema_example::Shade;

constexpr ConversionOptions kStrict{FieldPolicy::Reject, FieldPolicy::Reject};

std::string outcome(const Value& value, ConversionOptions options = {}) {
  auto panel = from_dynamic<Panel>(value, options);
  return panel ? "ok" : panel.error().to_string();
}

TEST(RecordSchema, ReadsEveryKindOfRow) {
  auto panel = from_dynamic<Panel>(Value(Object{{"title", "t"}}));
  ASSERT_TRUE(panel) << panel.error().to_string();
  EXPECT_EQ(*panel, Panel{.title = "t"});

  auto full = from_dynamic<Panel>(Value(Object{
      {"title", "t"},
      {"width", 3},
      {"font", "mono"},
      {"shade", "Dark"},
      {"repeat", "4x"},
      {"parts", Array{{Object{{"depth", 2}}, Object{{"depth", 3}}}}},
      {"inner", Object{{"depth", 5}}},
  }));
  ASSERT_TRUE(full) << full.error().to_string();
  EXPECT_EQ(full->width, 3);
  EXPECT_EQ(full->font, "mono");
  EXPECT_EQ(full->shade, Shade::Dark);
  EXPECT_EQ(full->repeat, 4);
  EXPECT_EQ(full->parts, (std::vector<Inner>{{2}, {3}}));
  EXPECT_EQ(full->inner.depth, 5);

  // A Null optional field is absent; the writer gives every key back, and the
  // result reads back to the same record.
  EXPECT_EQ(from_dynamic<Panel>(Value(Object{{"title", "t"}, {"font", Value()}}))->font,
            std::nullopt);
  const Value written = to_dynamic(*full);
  EXPECT_EQ(written.as_object()->size(), 8u);
  EXPECT_EQ(*written.as_object()->get_by_str("repeat"), Value("4x"));
  EXPECT_TRUE(written.as_object()->get_by_str("font"));
  EXPECT_EQ(from_dynamic<Panel>(written), full);
  EXPECT_TRUE(to_dynamic(Panel{.title = "t"}).as_object()->get_by_str("font")->is_null());
}

TEST(RecordSchema, FailureTexts) {
  struct Case {
    Value value;
    std::string_view text;
  };
  const Case cases[] = {
      {Value(Array{}), "Cannot convert `Array` to `Panel`"},
      {Value(Object{{"width", 2}}),
       "Error processing Panel::title: missing field `title`.\n{\n    \"width\": 2,\n}"},
      // A check's message stands alone, without the object.
      {Value(Object{{"title", "t"}, {"width", 0}}),
       "Error processing Panel::width: must be positive, not 0"},
      // A row's own conversion fails like any other.
      {Value(Object{{"title", "t"}, {"repeat", 4}}),
       "Error processing Panel::repeat: expected a count such as 3x.\n"
       "{\n    \"repeat\": 4,\n    \"title\": \"t\",\n}"},
      // A nested record's failure names the path; list elements add nothing.
      {Value(Object{{"title", "t"}, {"inner", Object{{"depth", "deep"}}}}),
       "Error processing inner.depth (types: Panel, Inner) Cannot convert `String` to `i32`.\n"
       "{\n    \"depth\": \"deep\",\n}"},
      {Value(Object{{"title", "t"}, {"parts", Array{{Object{}}}}}),
       "Error processing parts.depth (types: Panel, Inner) missing field `depth`.\n{}"},
      // The first failing row in table order wins.
      {Value(Object{{"width", 0}, {"shade", "Grey"}}),
       "Error processing Panel::title: missing field `title`.\n"
       "{\n    \"shade\": \"Grey\",\n    \"width\": 0,\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.value), c.text);
}

TEST(RecordSchema, DeprecatedRowsFollowThePolicy) {
  const Value value(Object{{"title", "t"}, {"legacy", true}});
  const std::string text = "Panel::legacy is deprecated: it does nothing";

  auto [warned, warnings] = capture_conversion_warnings([&] { return from_dynamic<Panel>(value); });
  ASSERT_TRUE(warned);
  EXPECT_TRUE(warned->legacy);
  EXPECT_EQ(warnings, std::vector<std::string>{text});

  // Reject: the deprecation is the error, unwrapped, even for a good value.
  auto [rejected, none] = capture_conversion_warnings([&] { return outcome(value, kStrict); });
  EXPECT_EQ(rejected, text);
  EXPECT_TRUE(none.empty());

  auto [ignored, quiet] = capture_conversion_warnings([&] {
    return from_dynamic<Panel>(value, {FieldPolicy::Ignore, FieldPolicy::Ignore});
  });
  EXPECT_TRUE(ignored && ignored->legacy);
  EXPECT_TRUE(quiet.empty());
}

TEST(RecordSchema, UnknownKeysComeBeforeAnyRow) {
  // Under Reject an unknown key wins over a missing required field.
  EXPECT_EQ(outcome(Value(Object{{"titel", "t"}}), kStrict),
            "`titel` is not a valid Panel field. Did you mean `title`? There are too many "
            "alternatives to list here; consult the documentation in docs/configuration.md "
            "(installed in share/doc/tondrel-tty/)");
}

// A variant with named fields: {Resize = {depth = ...}}.
TEST(RecordSchema, VariantFields) {
  const auto& schema = schema_of<Inner>();
  const ConversionOptions strict = kStrict;
  auto read = [&](const Value& payload) {
    auto inner = read_variant_fields(schema, payload, "Resize", strict);
    return inner ? "ok " + std::to_string(inner->depth) : inner.error().to_string();
  };
  EXPECT_EQ(read(Value(Object{{"depth", 4}})), "ok 4");
  // No unknown-key check, even under Reject.
  EXPECT_EQ(read(Value(Object{{"depth", 4}, {"other", 1}})), "ok 4");
  EXPECT_EQ(read(Value("x")), "Cannot convert `String` to `Object`");
  EXPECT_EQ(read(Value(Object{})), "Error processing Resize::depth: missing field `depth`.\n{}");

  DebugWriter writer;
  write_record_debug(schema, Inner{7}, writer, "Resize");
  EXPECT_EQ(writer.take(), "Resize { depth: 7 }");
}

// A record declared in two tables that share one reader, as a record too
// large for one table is: one key check over both tables' names, the
// tables read in turn, and the first failure ends the conversion.
struct Split {
  int a = 1;
  int b = 2;
  friend bool operator==(const Split&, const Split&) = default;
};
constexpr auto kSplitFirst =
    record("Split", field("a", &Split::a).check(&schema_example::positive));
constexpr auto kSplitSecond = record("Split", field("b", &Split::b));
constexpr std::string_view kSplitNames[] = {"a", "b"};

std::expected<Split, Error> read_split(const Value& value) {
  RecordReader reader(value, "Split", kSplitNames, kStrict);
  Split out;
  read_fields_into(kSplitFirst, reader, out);
  read_fields_into(kSplitSecond, reader, out);
  return reader.finish(std::move(out));
}

TEST(RecordSchema, OneRecordFromSeveralTables) {
  EXPECT_EQ(read_split(Value(Object{{"b", 5}})), (Split{1, 5}));
  // The second table's name is a valid key for the check.
  EXPECT_EQ(read_split(Value(Object{{"c", 5}})).error().to_string(),
            "`c` is not a valid Split field. Possible alternatives are `a`, `b`");
  // A failure in the first table is the result; the second is not read.
  EXPECT_EQ(read_split(Value(Object{{"a", 0}, {"b", "x"}})).error().to_string(),
            "Error processing Split::a: must be positive, not 0");

  RecordWriter writer;
  write_fields_into(kSplitFirst, writer, Split{3, 4});
  write_fields_into(kSplitSecond, writer, Split{3, 4});
  EXPECT_TRUE(same_content(writer.finish(), Value(Object{{"a", 3}, {"b", 4}})));
}

TEST(RecordSchema, DebugText) {
  Panel panel{.title = "a \"b\"\n", .font = "mono", .parts = {{2}}};
  EXPECT_EQ(debug_text(panel),
            "Panel { title: \"a \\\"b\\\"\\n\", width: 80, font: Some(\"mono\"), shade: Light, "
            "repeat: 1, legacy: false, parts: [Inner { depth: 2 }], inner: Inner { depth: 1 } }");
  EXPECT_EQ(pretty_debug_text(panel),
            "Panel {\n"
            "    title: \"a \\\"b\\\"\\n\",\n"
            "    width: 80,\n"
            "    font: Some(\n"
            "        \"mono\",\n"
            "    ),\n"
            "    shade: Light,\n"
            "    repeat: 1,\n"
            "    legacy: false,\n"
            "    parts: [\n"
            "        Inner {\n"
            "            depth: 2,\n"
            "        },\n"
            "    ],\n"
            "    inner: Inner {\n"
            "        depth: 1,\n"
            "    },\n"
            "}");
}

TEST(DebugText, BuiltInKinds) {
  struct Case {
    std::string plain;
    std::string pretty;
    std::string_view plain_text;
    std::string_view pretty_text;
  };
  const std::map<std::string, int> map{{"a", 1}, {"b", 2}};
  const Case cases[] = {
      {debug_text(true), pretty_debug_text(true), "true", "true"},
      {debug_text(-5), pretty_debug_text(-5), "-5", "-5"},
      {debug_text(1.0), pretty_debug_text(1.0), "1.0", "1.0"},
      {debug_text(0.1f), pretty_debug_text(0.1f), "0.1", "0.1"},
      {debug_text(std::string("tab\there\x01")), "", "\"tab\\there\\u{1}\"", ""},
      {debug_text(std::optional<int>()), pretty_debug_text(std::optional<int>()), "None", "None"},
      {debug_text(std::vector<int>{}), pretty_debug_text(std::vector<int>{}), "[]", "[]"},
      {debug_text(std::vector<int>{1, 2}), pretty_debug_text(std::vector<int>{1, 2}), "[1, 2]",
       "[\n    1,\n    2,\n]"},
      {debug_text(std::map<std::string, int>{}), "", "{}", ""},
      {debug_text(map), pretty_debug_text(map), "{\"a\": 1, \"b\": 2}",
       "{\n    \"a\": 1,\n    \"b\": 2,\n}"},
      // A value inside a structure keeps its own form, indented to its place.
      {debug_text(std::vector<Value>{Value(Object{{"k", true}})}),
       pretty_debug_text(std::vector<Value>{Value(Object{{"k", true}})}), "[{\"k\": true}]",
       "[\n    {\n        \"k\": true,\n    },\n]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.plain, c.plain_text);
    if (!c.pretty_text.empty()) {
      EXPECT_EQ(c.pretty, c.pretty_text);
    }
  }
}

TEST(DebugText, Durations) {
  using namespace std::chrono_literals;
  const std::pair<std::chrono::nanoseconds, std::string_view> cases[] = {
      {60s, "60s"},
      {2500ms, "2.5s"},
      {1500us, "1.5ms"},
      {1us, "1µs"},
      {0ns, "0ns"},
      {999ns, "999ns"},
      {1000000001ns, "1.000000001s"},
      {-250ms, "-250ms"},
  };
  for (const auto& [duration, text] : cases) EXPECT_EQ(debug_text(duration), text);
}

}  // namespace
}  // namespace dynamic_value
