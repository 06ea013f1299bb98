/*
 * Pins down the wording of conversion failures, from a single error value to a path through nested
 * records. Errors come from factory functions and are read back through their kind, payload and
 * text; the name suggestions inside those texts are checked both as raw scores and as finished
 * sentences. Field context is applied from the innermost record outwards, because a later wrap
 * extends the path an earlier one left. The field policies run inside a warning capture, so a test
 * sees the returned result and the side reports together.
 */
#include "dynamic-value/error.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace dynamic_value {
namespace {

// Holds one element because standard C++ has no zero-length arrays; callers take `first(0)` of it
// to get an empty list of names.
constexpr std::string_view kNoNames[] = {""};

// With no possible names the suggestion part is empty, yet the sentence keeps its trailing space,
// as in "variant. ". The nesting-limit error has no kind of its own and reports itself as a plain
// Message.
TEST(DynError, TextOfEveryVariant) {
  constexpr std::string_view kKinds[] = {"Up", "Down"};
  struct Case {
    Error error;
    Error::Kind kind;
    std::string_view text;
  };
  const Case cases[] = {
      {Error::invalid_variant_for_type("Bogus", "Kind", std::span(kNoNames).first(0)),
       Error::Kind::InvalidVariantForType, "`Bogus` is not a valid Kind variant. "},
      {Error::invalid_variant_for_type("Dwn", "Dir", kKinds),
       Error::Kind::InvalidVariantForType,
       "`Dwn` is not a valid Dir variant. Did you mean `Down`? The other option is `Up`"},
      {Error::unknown_field_for_struct("x", "Thing", std::span(kNoNames).first(0)),
       Error::Kind::UnknownFieldForStruct, "`x` is not a valid Thing field. "},
      {Error::message("plain text"), Error::Kind::Message, "plain text"},
      {Error::messagef("{} and {}", 1, "two"), Error::Kind::Message, "1 and two"},
      {Error::array_size_mismatch(7, 8), Error::Kind::ArraySizeMismatch,
       "Cannot coerce vec of size 7 to array of size 8"},
      {Error::no_conversion("Null", "String"), Error::Kind::NoConversion,
       "Cannot convert `Null` to `String`"},
      {Error::char_from_wrong_sized_string(), Error::Kind::CharFromWrongSizedString,
       "Expected char to be a string with a single character"},
      {Error::incorrect_number_of_enum_keys("Action", 2), Error::Kind::IncorrectNumberOfEnumKeys,
       "Expected a valid `Action` variant name as single key in object, but there are 2 keys"},
      {Error::error_in_field("A", "b", "inner"), Error::Kind::ErrorInField,
       "Error processing A::b: inner"},
      {Error::error_in_nested_field({"A", "B", "C"}, {"a", "b", "c"}, "inner"),
       Error::Kind::ErrorInNestedField, "Error processing a.b.c (types: A, B, C) inner"},
      {Error::invalid_field_type("Thing", "I64"), Error::Kind::InvalidFieldType,
       "`I64` is not a valid type to use as a field name in `Thing`"},
      {Error::deprecated_field("Thing", "old", "use `new`"), Error::Kind::DeprecatedField,
       "Thing::old is deprecated: use `new`"},
      {Error::nested_too_deeply(), Error::Kind::Message, "value nested deeper than 512 levels"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.kind(), c.kind) << c.text;
    EXPECT_EQ(c.error.to_string(), c.text);
    // The fmt formatter and `to_string` are separate ways to the same text and must not drift
    // apart.
    EXPECT_EQ(fmt::format("{}", c.error), c.text);
  }
  const Error e = Error::no_conversion("U64", "bool");
  // `get` yields a pointer to the payload if the error holds that variant and null otherwise, so
  // the fatal assertion has to come before the dereference below.
  ASSERT_NE(e.get<Error::NoConversion>(), nullptr);
  EXPECT_EQ(e.get<Error::NoConversion>()->source_type, "U64");
  EXPECT_EQ(e.get<Error::Message>(), nullptr);
}

TEST(DynSuggestion, JaroWinklerScoresOfTheWorkedExample) {
  // All nine characters match with one swapped pair: (1 + 1 + 8/9) / 3 = 0.963. The shared prefix
  // counts for at most four characters at 0.1 each, which closes 0.4 of the gap to 1 and gives
  // 0.978.
  EXPECT_NEAR(detail::jaro_winkler_similarity("font_szie", "font_size"), 0.978, 0.001);
  EXPECT_NEAR(detail::jaro_winkler_similarity("font_szie", "font"), 0.889, 0.001);
  EXPECT_NEAR(detail::jaro_winkler_similarity("font_szie", "font_rules"), 0.867, 0.001);
  // Only `o` and `s` match, so (2/9 + 2/6 + 1) / 3 = 0.519, and with different first letters there
  // is no prefix bonus.
  EXPECT_NEAR(detail::jaro_winkler_similarity("font_szie", "colors"), 0.519, 0.001);
  EXPECT_EQ(detail::jaro_winkler_similarity("", ""), 1.0);
  EXPECT_EQ(detail::jaro_winkler_similarity("a", ""), 0.0);
  EXPECT_EQ(detail::jaro_winkler_similarity("same", "same"), 1.0);
  // Characters, not bytes.
  EXPECT_EQ(detail::jaro_winkler_similarity("\u00e9t\u00e9", "\u00e9t\u00e9"), 1.0);
  // Counted in characters, two of three match: (2/3 + 2/3 + 1) / 3 = 0.778, and the common prefix
  // of two lifts that to 0.822.
  EXPECT_GT(detail::jaro_winkler_similarity("\u00e9t\u00e9", "\u00e9te"), 0.8);
}

// Close names come first, ordered by score; the remaining ones follow in alphabetical order. If
// too many remain, a pointer to the documentation replaces them but the close names are kept.
TEST(DynSuggestion, TextTable) {
  constexpr std::string_view kFont[] = {"font_size", "font", "font_rules", "colors"};
  constexpr std::string_view kColor[] = {"color", "size"};
  constexpr std::string_view kAb[] = {"b", "a"};
  constexpr std::string_view kSeven[] = {"alpha", "beta",  "gamma", "delta",
                                         "eps",   "zeta",  "eta"};
  // Eight names of which two are close to `delt`: the six left over are already too many to list,
  // whereas the five of `kFive` are still written out. The limit applies to what remains, not to
  // the whole list.
  constexpr std::string_view kDeltaPlusSix[] = {"delta",  "deltas", "alpha", "beta",
                                                "gamma",  "zeta",   "eta",   "theta"};
  constexpr std::string_view kFive[] = {"e", "d", "c", "b", "a"};
  struct Case {
    std::string_view name;
    std::span<const std::string_view> possible;
    std::string_view text;
  };
  const Case cases[] = {
      {"font_szie", kFont,
       "Did you mean one of `font_size`, `font`, `font_rules`? Other alternatives are `colors`"},
      {"colour", kColor, "Did you mean `color`? The other option is `size`"},
      {"zzz", kAb, "Possible alternatives are `a`, `b`"},
      {"zzz", kFive, "Possible alternatives are `a`, `b`, `c`, `d`, `e`"},
      {"qqqq", kSeven,
       " There are too many alternatives to list here; consult the documentation in "
       "docs/configuration.md (installed in share/doc/tondrel-tty/)"},
      {"delt", kDeltaPlusSix,
       "Did you mean one of `delta`, `deltas`? There are too many alternatives to list here; "
       "consult the documentation in docs/configuration.md (installed in share/doc/tondrel-tty/)"},
      {"color", std::span(kColor).first(1), "Did you mean `color`?"},
      {"anything", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(suggestion_text(c.name, c.possible), c.text) << c.name;
}

// ---- field context ------------------------------------------------------------

TEST(DynFieldContext, MissingFieldGetsTheObjectDump) {
  // An absent key shows up as a failure to convert Null. With no such key in the object, the
  // context replaces that text with "missing field".
  const Error inner = Error::no_conversion("Null", "i64");
  EXPECT_EQ(Error::field_context(inner, "SemanticZone", "start_y", Object{}).to_string(),
            "Error processing SemanticZone::start_y: missing field `start_y`.\n{}");
  const Error wrapped =
      Error::field_context(inner, "Thing", "size", Object{{"name", Value()}, {"other", 5}});
  EXPECT_EQ(wrapped.to_string(),
            "Error processing Thing::size: missing field `size`.\n"
            "{\n"
            "    \"name\": nil,\n"
            "    \"other\": 5,\n"
            "}");
  ASSERT_NE(wrapped.get<Error::ErrorInField>(), nullptr);
  EXPECT_EQ(wrapped.get<Error::ErrorInField>()->type_name, "Thing");
  EXPECT_EQ(wrapped.get<Error::ErrorInField>()->field_name, "size");
}

// Here the key is present, so the inner text stays, followed by a full stop and the object on new
// lines.
TEST(DynFieldContext, OtherFailuresKeepTheirTextPlusDump) {
  const Error inner = Error::no_conversion("Bool", "String");
  EXPECT_EQ(Error::field_context(inner, "T", "f", Object{{"f", true}}).to_string(),
            "Error processing T::f: Cannot convert `Bool` to `String`.\n"
            "{\n"
            "    \"f\": true,\n"
            "}");
}

// Wrapping must run from the inside out: the second wrap turns a single field error into a nested
// one, and a further wrap puts its type and field in front. The text shows only the innermost
// object, `{"c": 1}`, not those of B or A.
TEST(DynFieldContext, NestedRecordsBuildThePath) {
  const Error c_failed =
      Error::field_context(Error::message("bad value"), "C", "c", Object{{"c", 1}});
  const Error b_failed = Error::field_context(c_failed, "B", "b", Object{{"b", 1}});
  ASSERT_EQ(b_failed.kind(), Error::Kind::ErrorInNestedField);
  const Error a_failed = Error::field_context(b_failed, "A", "a", Object{{"a", 1}});
  const auto* nested = a_failed.get<Error::ErrorInNestedField>();
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->type_name, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(nested->field_name, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(a_failed.to_string(),
            "Error processing a.b.c (types: A, B, C) bad value.\n"
            "{\n"
            "    \"c\": 1,\n"
            "}");
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// Two independent limits decide whether the object is shown, and a dump exactly at a limit still
// is. The `k` objects take three lines, so only their size counts; nine entries take 9 * 12 + 3 =
// 111 bytes, so only their 11 lines can exclude them.
TEST(DynFieldContext, DumpSizeLimits) {
  const Error inner = Error::no_conversion("Null", "i64");
  struct Case {
    Object object;
    bool dumped;
    std::string_view what;
  };
  auto entries = [](int n) {
    Object object;
    // Keys are successive single letters, hence distinct, and each entry adds exactly one line
    // between the two braces.
    for (int i = 0; i < n; ++i) object.insert(Value(std::string(1, static_cast<char>('a' + i))), Value(1));
    return object;
  };
  // {\n    "k": "<n bytes>",\n} is 16 + n bytes.
  const Case cases[] = {
      {Object{{"k", repeat('x', 112)}}, true, "exactly 128 bytes"},
      {Object{{"k", repeat('x', 113)}}, false, "129 bytes"},
      {entries(8), true, "exactly 10 lines"},
      {entries(9), false, "11 lines"},
  };
  for (const auto& c : cases) {
    const std::string text = Error::field_context(inner, "T", "f", c.object).to_string();
    if (c.dumped) {
      EXPECT_EQ(text, "Error processing T::f: missing field `f`.\n" + c.object.pretty_string())
          << c.what;
    } else {
      // Without a dump the full stop and line break before it disappear as well.
      EXPECT_EQ(text, "Error processing T::f: missing field `f`") << c.what;
    }
  }
}

// ---- unknown and deprecated fields --------------------------------------------

constexpr std::string_view kFields[] = {"color", "size"};

TEST(DynUnknownFields, WarnReportsAndSucceeds) {
  const Object object{{"colour", 1}, {"size", 2}};
  // The capture runs the callable and returns its result paired with the warnings raised
  // meanwhile.
  auto [result, warnings] = capture_conversion_warnings([&] {
    return Error::raise_unknown_fields(FieldPolicy::Warn, "Thing", object, kFields);
  });
  EXPECT_TRUE(result);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "`colour` is not a valid Thing field. Did you mean `color`? The other "
                          "option is `size`"}));
}

// The single finding is already the returned error, so reporting it as a warning too would repeat
// it.
TEST(DynUnknownFields, RejectWithOneFindingReportsNothing) {
  const Object object{{"colour", 1}, {"size", 2}};
  auto [result, warnings] = capture_conversion_warnings([&] {
    return Error::raise_unknown_fields(FieldPolicy::Reject, "Thing", object, kFields);
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), Error::Kind::UnknownFieldForStruct);
  EXPECT_EQ(result.error().get<Error::UnknownFieldForStruct>()->field_name, "colour");
  EXPECT_TRUE(warnings.empty());
}

// Findings follow key order, not the order of insertion: `zeta` is written first but `alpha` is
// returned. The returned error is also among the three warnings, so the reports are complete on
// their own.
TEST(DynUnknownFields, RejectWithSeveralReportsAllAndReturnsTheFirst) {
  const Object object{{"zeta", 1}, {"alpha", 2}, {"mid", 3}, {"size", 4}};
  auto [result, warnings] = capture_conversion_warnings([&] {
    return Error::raise_unknown_fields(FieldPolicy::Reject, "Thing", object, kFields);
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().get<Error::UnknownFieldForStruct>()->field_name, "alpha");
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_TRUE(warnings[0].starts_with("`alpha`"));
  EXPECT_TRUE(warnings[1].starts_with("`mid`"));
  EXPECT_TRUE(warnings[2].starts_with("`zeta`"));
}

TEST(DynUnknownFields, NonStringKeysAndIgnore) {
  Object object{{"size", 1}};
  // A key that is not a string cannot be matched against field names, so it gets its own error
  // naming the key's kind instead of a suggestion.
  object.insert(Value(1), Value("from a Lua integer key"));
  auto [result, warnings] = capture_conversion_warnings([&] {
    return Error::raise_unknown_fields(FieldPolicy::Reject, "Thing", object, kFields);
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(),
            "`I64` is not a valid type to use as a field name in `Thing`");
  EXPECT_TRUE(warnings.empty());

  // The same object passes under Ignore, which covers the wrongly typed key too.
  auto [ignored, ignored_warnings] = capture_conversion_warnings([&] {
    return Error::raise_unknown_fields(FieldPolicy::Ignore, "Thing", object, kFields);
  });
  EXPECT_TRUE(ignored);
  EXPECT_TRUE(ignored_warnings.empty());

  // Names match by exact bytes only.
  auto [case_differs, w] = capture_conversion_warnings([&] {
    return Error::raise_unknown_fields(FieldPolicy::Reject, "Thing", Object{{"Size", 1}},
                                       kFields);
  });
  EXPECT_FALSE(case_differs);
}

// One deprecated field goes through the three policies: Ignore succeeds silently, Warn succeeds
// with one report, and Reject returns the deprecation itself as the error and reports nothing.
TEST(DynDeprecatedField, Policies) {
  auto [ignored, w1] = capture_conversion_warnings(
      [] { return Error::raise_deprecated_field(FieldPolicy::Ignore, "T", "old", "why"); });
  EXPECT_TRUE(ignored);
  EXPECT_TRUE(w1.empty());

  auto [warned, w2] = capture_conversion_warnings(
      [] { return Error::raise_deprecated_field(FieldPolicy::Warn, "T", "old", "why"); });
  EXPECT_TRUE(warned);
  EXPECT_EQ(w2, (std::vector<std::string>{"T::old is deprecated: why"}));

  auto [rejected, w3] = capture_conversion_warnings(
      [] { return Error::raise_deprecated_field(FieldPolicy::Reject, "T", "old", "why"); });
  ASSERT_FALSE(rejected);
  EXPECT_EQ(rejected.error(), Error::deprecated_field("T", "old", "why"));
  EXPECT_TRUE(w3.empty());
}

}  // namespace
}  // namespace dynamic_value
