/*
 * Exercises conversion between dynamic values and C++ records and enumerations, in both
 * directions, and pins the exact error and warning texts. The sample types read themselves by
 * handing fields to a reader that writes into a local result, and `finish` then yields either that
 * result or an error. Nested types recurse through the same conversion, which is how a failure
 * deep inside gains its path. Enumerations go through a name table whose positions must agree with
 * the enumerator values. The tests mostly compare whole messages, so a change of wording, key
 * order or indentation in the library shows up here.
 */
#include "dynamic-value/record.h"

#include <gtest/gtest.h>

#include "dynamic-value/enumeration.h"

// A data-less enumeration, a record using it, and a chain of nested records.

namespace example {

// The numeric values 0 and 1 are positions in the name table specialised for this type further
// down, so both must change together.
enum class Direction { Up, Down };

// Covers the kinds of field a record can have: required, defaulted, optional, enumeration and
// deprecated. The member initialisers are the defaults, because a defaulted read leaves its member
// alone when the key is absent.
struct Style {
  std::string name;
  int size = 12;
  std::optional<std::string> font;
  Direction direction = Direction::Up;
  bool old_flag = false;  // deprecated

  // The keys this record recognises. A key outside the list is treated as unknown, so a new member
  // needs an entry here as well as a read and a write below.
  static constexpr std::string_view kFields[] = {"name", "size", "font", "direction",
                                                 "old_flag"};

  static std::expected<Style, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
    // The type name passed here is the prefix seen in messages such as `Style::size`.
    dynamic_value::RecordReader reader(value, "Style", kFields, options);
    // Must exist before the reads, since they store straight into its members, and it is moved out
    // only once they are done.
    Style out;
    reader.required("name", out.name)
        .with_default("size", out.size)
        .with_default("font", out.font)
        .with_default("direction", out.direction)
        .deprecated("old_flag", "it does nothing")
        .with_default("old_flag", out.old_flag);
    return reader.finish(std::move(out));
  }

  // Keys must match those in `kFields`, or a value written here would fail to read back when
  // unknown fields are rejected. An unset `font` is still written, as Null, and reading Null gives
  // an unset `font` again.
  dynamic_value::Value to_dynamic() const {
    return dynamic_value::RecordWriter()
        .field("name", name)
        .field("size", size)
        .field("font", font)
        .field("direction", direction)
        .field("old_flag", old_flag)
        .finish();
  }
};

// Bottom of the three-level chain. Its one field is an int, so giving `c` a string makes the
// conversion fail at the deepest point.
struct Inner {
  int c = 0;
  static std::expected<Inner, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
    static constexpr std::string_view kFields[] = {"c"};
    dynamic_value::RecordReader reader(value, "Inner", kFields, options);
    Inner out;
    reader.required("c", out.c);
    return reader.finish(std::move(out));
  }
};

struct Middle {
  Inner b;
  static std::expected<Middle, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
    static constexpr std::string_view kFields[] = {"b"};
    dynamic_value::RecordReader reader(value, "Middle", kFields, options);
    Middle out;
    // Reading `b` runs the conversion of the inner record, and a failure there comes back through
    // this reader, which adds its own step to the path.
    reader.required("b", out.b);
    return reader.finish(std::move(out));
  }
};

// Top of the chain. A failure in `c` passes through three readers and is reported as `a.b.c` with
// the types Outer, Middle, Inner.
struct Outer {
  Middle a;
  static std::expected<Outer, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
    static constexpr std::string_view kFields[] = {"a"};
    dynamic_value::RecordReader reader(value, "Outer", kFields, options);
    Outer out;
    reader.required("a", out.a);
    return reader.finish(std::move(out));
  }
};

// An enumeration whose variants carry data.
struct Action {
  // The order must match `kNames`: an index found in that table is cast straight to this type, and
  // `to_dynamic` casts back. For example "Move" is entry 2 and `Kind::Move` is 2.
  enum class Kind { Nop, SendString, Move };
  Kind kind = Kind::Nop;
  std::string text;
  Direction direction = Direction::Up;

  static constexpr std::string_view kNames[] = {"Nop", "SendString", "Move"};

  static std::expected<Action, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
    // Yields the position of the matched name together with its payload. Unknown names and objects
    // without exactly one key come back as an error, which is passed on unchanged.
    auto variant = dynamic_value::read_enum_variant(value, "Action", kNames);
    if (!variant) return std::unexpected(variant.error());
    Action out;
    out.kind = static_cast<Kind>(variant->index);
    switch (out.kind) {
      case Kind::Nop:
        break;
      case Kind::SendString: {
        // The payload is converted only now, because its type depends on the variant. A bare
        // "SendString" has no payload and reads as Null, hence the error "Cannot convert `Null` to
        // `String`".
        auto text = variant->payload_as<std::string>(options);
        if (!text) return std::unexpected(text.error());
        out.text = *text;
        break;
      }
      case Kind::Move: {
        auto direction = variant->payload_as<Direction>(options);
        if (!direction) return std::unexpected(direction.error());
        out.direction = *direction;
        break;
      }
    }
    return out;
  }

  dynamic_value::Value to_dynamic() const {
    const auto name = kNames[static_cast<std::size_t>(kind)];
    switch (kind) {
      // A variant without data becomes a plain string; the other two become an object with the
      // variant name as its single key.
      case Kind::Nop: return dynamic_value::enum_variant_to_dynamic(name);
      case Kind::SendString:
        return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::Value(text));
      case Kind::Move:
        return dynamic_value::enum_variant_to_dynamic(name,
                                                      dynamic_value::to_dynamic(direction));
    }
    return {};
  }
};

}  // namespace example

// Sits between the two namespaces because a specialisation must be declared in a scope that
// encloses `dynamic_value`, which `example` does not.
template <>
struct dynamic_value::EnumNames<example::Direction> {
  static constexpr std::string_view type_name = "Direction";
  // Listed in enumerator order, as the position is the enumerator value. Messages list the
  // alternatives alphabetically instead, so `Down` comes before `Up` there.
  static constexpr std::string_view names[] = {"Up", "Down"};
};

namespace dynamic_value {
namespace {

using example::Action;
using example::Direction;
using example::Outer;
using example::Style;

// Reduces a conversion to a single string so that success and failure can share one table column;
// success gives "no error".
template <class T>
std::string error_text(const Value& value, ConversionOptions options = {}) {
  auto result = from_dynamic<T>(value, options);
  if (result) return "no error";
  return result.error().to_string();
}

// `Down` is chosen because it differs from the default, so the check can't pass on an unread
// field. In the second value `size` is unsigned and still converts to int.
TEST(DynRecord, ReadsFieldsWithDefaults) {
  auto style = from_dynamic<Style>(Value(Object{{"name", "x"}, {"direction", "Down"}}));
  ASSERT_TRUE(style);
  EXPECT_EQ(style->name, "x");
  EXPECT_EQ(style->size, 12);
  EXPECT_EQ(style->font, std::nullopt);
  EXPECT_EQ(style->direction, Direction::Down);

  auto full = from_dynamic<Style>(
      Value(Object{{"name", "y"}, {"size", 3u}, {"font", "mono"}}));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size, 3);
  EXPECT_EQ(full->font, "mono");
  // A Null optional field is the same as an absent one.
  EXPECT_EQ(from_dynamic<Style>(Value(Object{{"name", "y"}, {"font", Value()}}))->font,
            std::nullopt);
}

TEST(DynRecord, FailureTexts) {
  struct Case {
    Value value;
    std::string_view text;
  };
  // A value of the wrong kind gives a bare message, while a bad field adds the field name and a
  // dump of the object. The dump follows key order, not insertion order, so "direction" is printed
  // before "name". The value 2.0 is refused for an int although it is a whole number.
  const Case cases[] = {
      {Value("Style"), "Cannot convert `String` to `Style`"},
      {Value(Array{}), "Cannot convert `Array` to `Style`"},
      {Value(Object{}), "Error processing Style::name: missing field `name`.\n{}"},
      {Value(Object{{"name", Value()}}),
       "Error processing Style::name: missing field `name`.\n"
       "{\n"
       "    \"name\": nil,\n"
       "}"},
      // Present but Null: converted, not defaulted.
      {Value(Object{{"name", "n"}, {"size", Value()}}),
       "Error processing Style::size: missing field `size`.\n"
       "{\n"
       "    \"name\": \"n\",\n"
       "    \"size\": nil,\n"
       "}"},
      {Value(Object{{"name", "n"}, {"size", 2.0}}),
       "Error processing Style::size: Cannot convert `F64` to `i32`.\n"
       "{\n"
       "    \"name\": \"n\",\n"
       "    \"size\": 2.0,\n"
       "}"},
      {Value(Object{{"name", "n"}, {"direction", "Sideways"}}),
       "Error processing Style::direction: `Sideways` is not a valid Direction variant. "
       "Possible alternatives are `Down`, `Up`.\n"
       "{\n"
       "    \"direction\": \"Sideways\",\n"
       "    \"name\": \"n\",\n"
       "}"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_text<Style>(c.value), c.text);
}

TEST(DynRecord, UnknownKeysFollowThePolicy) {
  const Value value(Object{{"name", "n"}, {"nmae", "typo"}});
  // The helper returns the result of the callable along with the warnings raised while it ran. The
  // first policy in the options governs unknown keys, the second deprecated ones.
  auto [warned, warnings] = capture_conversion_warnings([&] {
    return from_dynamic<Style>(value, {FieldPolicy::Warn, FieldPolicy::Warn});
  });
  EXPECT_TRUE(warned);
  // Has to stop the test on a mismatch, because the next check but one indexes the first warning.
  ASSERT_EQ(warnings.size(), 1u);
  // Compares only the beginning, so whatever follows the suggestion is not fixed by this test.
  EXPECT_TRUE(warnings[0].starts_with("`nmae` is not a valid Style field. Did you mean `name`?"));

  // Reject: the finding is the error, without field context.
  auto rejected = from_dynamic<Style>(value, {FieldPolicy::Reject, FieldPolicy::Warn});
  ASSERT_FALSE(rejected);
  EXPECT_EQ(rejected.error().kind(), Error::Kind::UnknownFieldForStruct);

  auto [ignored, none] = capture_conversion_warnings([&] {
    return from_dynamic<Style>(value, {FieldPolicy::Ignore, FieldPolicy::Warn});
  });
  EXPECT_TRUE(ignored);
  EXPECT_TRUE(none.empty());
}

// A deprecated field that is present is still read under Warn, so `old_flag` arrives as true along
// with one warning. Under Reject the same input fails.
TEST(DynRecord, DeprecatedFieldFollowsThePolicy) {
  const Value value(Object{{"name", "n"}, {"old_flag", true}});
  auto [warned, warnings] = capture_conversion_warnings(
      [&] { return from_dynamic<Style>(value, {FieldPolicy::Warn, FieldPolicy::Warn}); });
  ASSERT_TRUE(warned);
  EXPECT_TRUE(warned->old_flag);
  EXPECT_EQ(warnings, (std::vector<std::string>{"Style::old_flag is deprecated: it does nothing"}));

  auto rejected = from_dynamic<Style>(value, {FieldPolicy::Warn, FieldPolicy::Reject});
  ASSERT_FALSE(rejected);
  EXPECT_EQ(rejected.error(), Error::deprecated_field("Style", "old_flag", "it does nothing"));

  // Absent deprecated fields report nothing.
  auto [absent, absent_warnings] = capture_conversion_warnings([] {
    // Uses Reject on purpose: if absence were reported at all, this conversion would fail.
    return from_dynamic<Style>(Value(Object{{"name", "n"}}),
                               {FieldPolicy::Warn, FieldPolicy::Reject});
  });
  EXPECT_TRUE(absent);
  EXPECT_TRUE(absent_warnings.empty());
}

// With several levels the message switches from `Type::field` to a dotted path followed by the
// types. The dump shows the innermost object being read, `{"c": "x"}`, not the whole input. When
// `b` is missing the path ends at `a.b` and the dump is the empty object.
TEST(DynRecord, NestedFieldPath) {
  const Value value(Object{{"a", Value(Object{{"b", Value(Object{{"c", "x"}})}})}});
  EXPECT_EQ(error_text<Outer>(value),
            "Error processing a.b.c (types: Outer, Middle, Inner) Cannot convert `String` to "
            "`i32`.\n"
            "{\n"
            "    \"c\": \"x\",\n"
            "}");
  EXPECT_EQ(error_text<Outer>(Value(Object{{"a", Value(Object{})}})),
            "Error processing a.b (types: Outer, Middle) missing field `b`.\n{}");
  auto ok = from_dynamic<Outer>(
      Value(Object{{"a", Value(Object{{"b", Value(Object{{"c", 7}})}})}}));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->a.b.c, 7);
}

TEST(DynRecord, WriterGivesEveryField) {
  Style style;
  style.name = "n";
  const Value value = to_dynamic(style);
  // Compares by content because `==` on objects is by identity and would be false for two
  // separately built values.
  EXPECT_TRUE(same_content(value, Value(Object{{"name", "n"},
                                               {"size", 12},
                                               {"font", Value()},
                                               {"direction", "Up"},
                                               {"old_flag", false}})));
  // Rejecting unknown keys proves that the written keys are all recognised. Deprecated fields must
  // be ignored, since the writer emits `old_flag` even when it is false and Reject would refuse
  // it.
  auto back = from_dynamic<Style>(value, {FieldPolicy::Reject, FieldPolicy::Ignore});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "n");
}

// A field with its own conversion and a check across fields.
struct Range {
  double scale = 1.0;
  int low = 0;
  int high = 10;

  static std::expected<Range, Error> from_dynamic(const Value& value,
                                                  const ConversionOptions& options) {
    static constexpr std::string_view kFields[] = {"scale", "low", "high"};
    RecordReader reader(value, "Range", kFields, options);
    Range out;
    reader
        .custom("scale", RecordReader::Presence::Defaulted,
                [&](const Value& field, const ConversionOptions& opts)
                    -> std::expected<void, Error> {
                  auto scale = dynamic_value::from_dynamic<double>(field, opts);
                  if (!scale) return std::unexpected(scale.error());
                  // Written as a negated comparison so that NaN is refused along with zero and
                  // negative numbers; `*scale <= 0` would let NaN through.
                  if (!(*scale > 0)) return std::unexpected(Error::message("scale must be positive"));
                  out.scale = *scale;
                  return {};
                })
        .with_default("low", out.low)
        .with_default("high", out.high);
    // Checks `ok()` first, because after a failed read the members may still hold defaults and
    // comparing them would mean nothing. Defaults do take part otherwise: low 20 with no high is
    // compared with 10 and fails. Equal bounds pass.
    if (reader.ok() && out.low > out.high) {
      reader.fail(Error::messagef("low {} is above high {}", out.low, out.high));
    }
    return reader.finish(std::move(out));
  }
};

// An integer 2 converts to the double 2.0, the direction that loses nothing. An absent scale keeps
// 1.0, but an explicit Null is an error. The failure across fields belongs to no single field, so
// its text has neither prefix nor dump.
TEST(DynRecord, CustomFieldsAndChecksAcrossFields) {
  EXPECT_EQ(from_dynamic<Range>(Value(Object{}))->scale, 1.0);
  EXPECT_EQ(from_dynamic<Range>(Value(Object{{"scale", 2}}))->scale, 2.0);
  EXPECT_EQ(error_text<Range>(Value(Object{{"scale", -1.0}})),
            "Error processing Range::scale: scale must be positive.\n"
            "{\n"
            "    \"scale\": -1.0,\n"
            "}");
  EXPECT_EQ(error_text<Range>(Value(Object{{"scale", Value()}})),
            "Error processing Range::scale: missing field `scale`.\n"
            "{\n"
            "    \"scale\": nil,\n"
            "}");
  EXPECT_EQ(error_text<Range>(Value(Object{{"low", 5}, {"high", 1}})), "low 5 is above high 1");
}

// ---- enumerations ---------------------------------------------------------------

TEST(DynUnitEnum, Table) {
  // A key that isn't a string has no name to show, so the message quotes its variant, `I64`,
  // instead.
  Object int_key;
  int_key.insert(Value(1), Value());
  struct Case {
    Value value;
    std::string_view text;
  };
  // Matching is case-sensitive: "up" fails and gets no suggestion, while "Upp" is close enough to
  // get one. An enumeration without data accepts just a plain string, so even `{"Up": nil}` is
  // refused.
  const Case cases[] = {
      {Value("Up"), "no error"},
      {Value("Upp"), "`Upp` is not a valid Direction variant. Did you mean `Up`? The other "
                     "option is `Down`"},
      {Value("up"), "`up` is not a valid Direction variant. Possible alternatives are `Down`, "
                    "`Up`"},
      {Value(Object{{"Up", Value()}}),
       "`Up` is not a valid Direction variant. Did you mean `Up`? The other option is `Down`"},
      {Value(int_key), "`I64` is not a valid Direction variant. Possible alternatives are "
                       "`Down`, `Up`"},
      {Value(Object{{"Up", 1}, {"Down", 2}}),
       "Expected a valid `Direction` variant name as single key in object, but there are 2 "
       "keys"},
      {Value(1), "Cannot convert `I64` to `Direction`"},
      {Value(), "Cannot convert `Null` to `Direction`"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_text<Direction>(c.value), c.text);
  EXPECT_EQ(*from_dynamic<Direction>(Value("Down")), Direction::Down);
  EXPECT_EQ(*to_dynamic(Direction::Down).as_string(), "Down");
  EXPECT_EQ(enum_name(Direction::Up), "Up");
}

TEST(DynDataEnum, Table) {
  Object int_key;
  int_key.insert(Value(1u), Value("x"));
  struct Case {
    Value value;
    std::string_view text;
  };
  // A payload that fails to convert gives the error of the payload type, with no mention of
  // `Action`. Objects must have exactly one key; both two and zero are refused with the count in
  // the message. The integer key passes that count and then fails as a name.
  const Case cases[] = {
      {Value("Nop"), "no error"},
      {Value(Object{{"SendString", "hi"}}), "no error"},
      {Value(Object{{"Move", "Down"}}), "no error"},
      {Value(Object{{"SendString", 1}}), "Cannot convert `I64` to `String`"},
      {Value(Object{{"Move", "Left"}}),
       "`Left` is not a valid Direction variant. Possible alternatives are `Down`, `Up`"},
      {Value("SendString"), "Cannot convert `Null` to `String`"},
      {Value(Object{{"Bogus", 1}}),
       "`Bogus` is not a valid Action variant. Possible alternatives are `Move`, `Nop`, "
       "`SendString`"},
      {Value(int_key),
       "`U64` is not a valid Action variant. Possible alternatives are `Move`, `Nop`, "
       "`SendString`"},
      {Value(Object{{"Nop", 1}, {"Move", 2}}),
       "Expected a valid `Action` variant name as single key in object, but there are 2 keys"},
      {Value(Object{}),
       "Expected a valid `Action` variant name as single key in object, but there are 0 keys"},
      {Value(true), "Cannot convert `Bool` to `Action`"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_text<Action>(c.value), c.text);

  // Reads and writes back one variant with data, then writes the other two kinds. A default
  // `Action` is `Nop` and must come out as the plain string, not as an object.
  auto send = from_dynamic<Action>(Value(Object{{"SendString", "hi"}}));
  ASSERT_TRUE(send);
  EXPECT_EQ(send->text, "hi");
  EXPECT_TRUE(same_content(to_dynamic(*send), Value(Object{{"SendString", "hi"}})));
  Action move;
  move.kind = Action::Kind::Move;
  move.direction = Direction::Down;
  EXPECT_TRUE(same_content(to_dynamic(move), Value(Object{{"Move", "Down"}})));
  EXPECT_TRUE(same_content(to_dynamic(Action{}), Value("Nop")));
}

}  // namespace
}  // namespace dynamic_value
