/*
 * Checks the conversion of window padding and content alignment, two tables with opposite rules
 * for fields left out. Padding fills a gap with the field's default, while alignment refuses a
 * table that lacks either field. Both are compared through their debug text or error message, then
 * written out and read back. The padding test also covers unknown keys, which are a warning or an
 * error depending on the policy passed to the conversion.
 */
#include "config/types/window-padding.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using testing_support::conversion_text;

using dynamic_value::Object;
using dynamic_value::Value;

TEST(WindowPadding, Conversions) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // A side that is not given keeps its default, 1 cell at the left and right and 0.5 cell at the
  // top and bottom, so {"left", 0} changes that side alone. A bare number means pixels, and "10%"
  // is stored as the fraction 0.1. One number for all sides is not accepted.
  const Case cases[] = {
      {Value(Object{}),
       "WindowPadding { left: Cells(1.0), top: Cells(0.5), right: Cells(1.0), bottom: "
       "Cells(0.5) }"},
      {Value(Object{{"left", 0}}),
       "WindowPadding { left: Pixels(0.0), top: Cells(0.5), right: Cells(1.0), bottom: "
       "Cells(0.5) }"},
      {Value(Object{{"top", "2pt"}, {"bottom", "10%"}}),
       "WindowPadding { left: Cells(1.0), top: Points(2.0), right: Cells(1.0), bottom: "
       "Percent(0.1) }"},
      // The first bad field in declared order is the one reported.
      {Value(Object{{"right", "x"}, {"top", true}}),
       "Error processing WindowPadding::top: expected either a number or a string of the form "
       "'123px' where 'px' is a unit and can be one of 'px', '%', 'pt' or 'cell', but got "
       "Bool.\n{\n    \"right\": \"x\",\n    \"top\": true,\n}"},
      {Value(8), "Cannot convert `I64` to `WindowPadding`"},
  };
  for (const Case& c : cases) EXPECT_EQ(conversion_text<WindowPadding>(c.value), c.result);

  const Value written = dynamic_value::to_dynamic(WindowPadding{});
  EXPECT_EQ(written.debug_string(),
            "{\"bottom\": \"0.5cell\", \"left\": \"1cell\", \"right\": \"1cell\", \"top\": "
            "\"0.5cell\"}");
  EXPECT_EQ(dynamic_value::from_dynamic<WindowPadding>(written), WindowPadding{});

  // Unknown keys follow the policy.
  const Value misspelt(Object{{"lef", 1}});
  // Without an explicit policy an unknown key is only warned about: the conversion still succeeds,
  // and the message is collected here so that it can be compared.
  auto [warned, warnings] = dynamic_value::capture_conversion_warnings(
      [&] { return dynamic_value::from_dynamic<WindowPadding>(misspelt); });
  EXPECT_TRUE(warned);
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "`lef` is not a valid WindowPadding field. Did you mean `left`? The "
                          "other option is `bottom`, `right`, `top`"});
  // The first policy governs unknown keys. Set to Reject, it turns the very text of the warning
  // into the error, so the two cannot drift apart.
  EXPECT_EQ(dynamic_value::from_dynamic<WindowPadding>(
                misspelt, {dynamic_value::FieldPolicy::Reject, dynamic_value::FieldPolicy::Warn})
                .error()
                .to_string(),
            warnings.front());
}

TEST(WindowContentAlignment, Conversions) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // Variant names are matched by case, so "center" fails, and the message names the field as well
  // as the enum.
  const Case cases[] = {
      {Value(Object{{"horizontal", "Center"}, {"vertical", "Bottom"}}),
       "WindowContentAlignment { horizontal: Center, vertical: Bottom }"},
      // Both fields are required.
      {Value(Object{{"horizontal", "Center"}}),
       "Error processing WindowContentAlignment::vertical: missing field `vertical`.\n"
       "{\n    \"horizontal\": \"Center\",\n}"},
      {Value(Object{{"horizontal", "center"}, {"vertical", "Top"}}),
       "Error processing WindowContentAlignment::horizontal: `center` is not a valid "
       "HorizontalWindowContentAlignment variant. Did you mean `Center`? The other option is "
       "`Left`, `Right`.\n{\n    \"horizontal\": \"center\",\n    \"vertical\": \"Top\",\n}"},
      {Value("Center"), "Cannot convert `String` to `WindowContentAlignment`"},
  };
  for (const Case& c : cases) EXPECT_EQ(conversion_text<WindowContentAlignment>(c.value), c.result);

  // Both values differ from the member defaults Left and Top, so a field that was not carried
  // through would show up as a difference.
  const WindowContentAlignment centred{HorizontalWindowContentAlignment::Center,
                                       VerticalWindowContentAlignment::Bottom};
  const Value written = dynamic_value::to_dynamic(centred);
  EXPECT_EQ(written.debug_string(), "{\"horizontal\": \"Center\", \"vertical\": \"Bottom\"}");
  EXPECT_EQ(dynamic_value::from_dynamic<WindowContentAlignment>(written), centred);
}

}  // namespace
}  // namespace config
