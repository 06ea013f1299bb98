// Exec domains with their labels, and WSL domains.

#include "config/domains/exec-domain.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

TEST(ValueOrFunc, Forms) {
  const std::pair<Value, std::string_view> cases[] = {
      {Value(Object{{"Value", std::uint64_t{7}}}), "Value(7)"},
      {Value(Object{{"Value", Array{{"a", true}}}}), "Value(Array { inner: [\"a\", true] })"},
      {Value(Object{{"Func", "exec-domain-x-label"}}), "Func(\"exec-domain-x-label\")"},
      {Value("Func"),
       "`Func` is not a valid ValueOrFunc variant. Did you mean `Func`? The other option is "
       "`Value`"},
      {Value(Object{{"Value", 1}, {"Func", "f"}}),
       "Expected a valid `ValueOrFunc` variant name as single key in object, but there are 2 "
       "keys"},
      {Value(Object{}),
       "Expected a valid `ValueOrFunc` variant name as single key in object, but there are 0 "
       "keys"},
      {Value(Object{{"Func", std::uint64_t{1}}}), "Cannot convert `U64` to `String`"},
      {Value(Object{{"Other", 1}}),
       "`Other` is not a valid ValueOrFunc variant. Possible alternatives are `Func`, `Value`"},
      {Value(Object{{std::int64_t{1}, 1}}),
       "`I64` is not a valid ValueOrFunc variant. Possible alternatives are `Func`, `Value`"},
      {Value(true), "Cannot convert `Bool` to `ValueOrFunc`"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(conversion_text<ValueOrFunc>(value), text) << value.debug_string();
  }
}

TEST(ExecDomain, ConvertsAndReadsBack) {
  const Value value(Object{{"name", "x"},
                           {"fixup_command", "exec-domain-x"},
                           {"label", Object{{"Value", std::uint64_t{3}}}}});
  auto domain = dynamic_value::from_dynamic<ExecDomain>(value);
  ASSERT_TRUE(domain) << domain.error().to_string();
  ASSERT_TRUE(domain->label && domain->label->as_value());
  EXPECT_EQ(*domain->label->as_value(), Value(std::uint64_t{3}));
  EXPECT_TRUE(dynamic_value::same_content(dynamic_value::to_dynamic(*domain), value));

  auto unlabelled = dynamic_value::from_dynamic<ExecDomain>(
      Value(Object{{"name", "x"}, {"fixup_command", "f"}, {"label", Value()}}));
  ASSERT_TRUE(unlabelled);
  EXPECT_FALSE(unlabelled->label);
  EXPECT_EQ(*dynamic_value::to_dynamic(*unlabelled).as_object()->get_by_str("label"), Value());
}

TEST(ExecDomain, Rejections) {
  const std::pair<Value, std::string_view> cases[] = {
      {Value(Object{{"name", "x"}}),
       "Error processing ExecDomain::fixup_command: missing field `fixup_command`."},
      {Value(Object{{"name", "local"}, {"fixup_command", "f"}}),
       "Error processing ExecDomain::name: \"local\" is a built-in domain and cannot be "
       "redefined"},
      {Value(Object{{"name", "x"}, {"fixup_command", "f"}, {"label", "text"}}),
       "Error processing ExecDomain::label: `text` is not a valid ValueOrFunc variant."},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(conversion_text<ExecDomain>(value).substr(0, text.size()), text)
        << value.debug_string();
  }
}

TEST(WslDomain, OnlyANameAndBack) {
  auto domain = dynamic_value::from_dynamic<WslDomain>(Value(Object{{"name", "Debian"}}));
  ASSERT_TRUE(domain) << domain.error().to_string();
  WslDomain expected;
  expected.name = "Debian";
  EXPECT_EQ(*domain, expected);
  EXPECT_EQ(dynamic_value::to_dynamic(*domain).debug_string(),
            "{\"default_cwd\": nil, \"default_prog\": nil, \"distribution\": nil, "
            "\"name\": \"Debian\", \"username\": nil}");

  WslDomain full;
  full.name = "u";
  full.distribution = "Ubuntu";
  full.username = "me";
  full.default_cwd = "/home/me";
  full.default_prog = std::vector<std::string>{"fish"};
  EXPECT_EQ(dynamic_value::from_dynamic<WslDomain>(dynamic_value::to_dynamic(full)), full);
  EXPECT_EQ(conversion_text<WslDomain>(Value(Object{{"name", ""}})),
            "Error processing WslDomain::name: the empty string is an invalid domain name");
}

}  // namespace
}  // namespace config
