/*
 * Checks how option enums are converted from configuration values and written back. Plain enums
 * share one rule: a text must match a variant name exactly, and other input gets an error that
 * lists or suggests names. BoldBrightenMode stands apart, as it also accepts a bool and has its
 * own messages. The round trips at the end take their names from EnumNames, the same table that
 * describes an enum to the converter.
 */
#include "config/types/option-enums.h"

#include <gtest/gtest.h>

#include "config/types/bell.h"
#include "config/types/tests/conversion-text.h"
#include "config/types/window-padding.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/debug-text.h"

namespace config {
namespace {

using testing_support::conversion_text;

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;

TEST(OptionEnums, TheUnitChoiceRule) {
  struct Case {
    std::string result;
    std::string_view expected;
  };
  // Rows convert to different types, so the conversion runs while the table is built and a row
  // holds just the resulting text. Case and trailing blanks count: "linefeed" and "Hold " are
  // refused, with the near match suggested. The last two rows keep an absent option apart from the
  // variant called None: null gives an empty optional, and the text "None" gives one that holds
  // NewlineCanon::None.
  const Case cases[] = {
      {conversion_text<NewlineCanon>(Value("CarriageReturnAndLineFeed")),
       "CarriageReturnAndLineFeed"},
      {conversion_text<NewlineCanon>(Value("linefeed")),
       "`linefeed` is not a valid NewlineCanon variant. Did you mean `LineFeed`? The other "
       "option is `CarriageReturn`, `CarriageReturnAndLineFeed`, `None`"},
      {conversion_text<ExitBehavior>(Value("Hold ")),
       "`Hold ` is not a valid ExitBehavior variant. Did you mean `Hold`? The other option is "
       "`Close`, `CloseOnCleanExit`"},
      // No variant carries data: a one-key table is refused without looking
      // at its value, named by its key or by the key's kind.
      {conversion_text<ExitBehavior>(Value(Object{{"Hold", true}})),
       "`Hold` is not a valid ExitBehavior variant. Did you mean `Hold`? The other option is "
       "`Close`, `CloseOnCleanExit`"},
      {conversion_text<ExitBehavior>(Value(Object{{Value(true), 1}})),
       "`Bool` is not a valid ExitBehavior variant. Possible alternatives are `Close`, "
       "`CloseOnCleanExit`, `Hold`"},
      {conversion_text<DefaultCursorStyle>(Value(Object{})),
       "Expected a valid `DefaultCursorStyle` variant name as single key in object, but there "
       "are 0 keys"},
      {conversion_text<DefaultCursorStyle>(Value(Object{{"SteadyBar", 1}, {"BlinkingBar", 1}})),
       "Expected a valid `DefaultCursorStyle` variant name as single key in object, but there "
       "are 2 keys"},
      {conversion_text<DroppedFileQuoting>(Value(true)),
       "Cannot convert `Bool` to `DroppedFileQuoting`"},
      {conversion_text<NotificationHandling>(Value(Array{})),
       "Cannot convert `Array` to `NotificationHandling`"},
      {conversion_text<std::optional<NewlineCanon>>(Value()), "None"},
      {conversion_text<std::optional<NewlineCanon>>(Value("None")), "Some(None)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
  // The same distinction must survive writing, or an unset option would come back as a chosen
  // None.
  EXPECT_TRUE(dynamic_value::to_dynamic(std::optional<NewlineCanon>()).is_null());
  EXPECT_EQ(dynamic_value::to_dynamic(std::optional(NewlineCanon::None)), Value("None"));
}

TEST(OptionEnums, BoldBrightening) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // A bool stands for one of the two outer choices, true for BrightAndBold and false for No;
  // BrightOnly can be reached by name alone. Names are exact here too, so "no" is refused.
  const Case cases[] = {
      {Value("BrightOnly"), "BrightOnly"},
      {Value(true), "BrightAndBold"},
      {Value(false), "No"},
      {Value("no"), "`no` is not valid, use one of `No`, `BrightAndBold` or `BrightOnly`"},
      // Neither a text nor a bool: the text conversion's error.
      {Value(1), "Cannot convert `I64` to `String`"},
      {Value(), "Cannot convert `Null` to `String`"},
  };
  for (const Case& c : cases) EXPECT_EQ(conversion_text<BoldBrightenMode>(c.value), c.result);
  // What is written is the variant's name, not the bool it was read from, so true comes back as
  // "BrightAndBold".
  EXPECT_EQ(dynamic_value::to_dynamic(*dynamic_value::from_dynamic<BoldBrightenMode>(Value(true))),
            Value("BrightAndBold"));
  EXPECT_EQ(dynamic_value::to_dynamic(*dynamic_value::from_dynamic<BoldBrightenMode>(Value(false))),
            Value("No"));
}

// Every variant of every enum of this folder survives the trip to a value
// and back, and is written as its name.
template <class E>
void expect_round_trips() {
  // The names come from the enum's own table, so a variant added there is covered without a change
  // here.
  for (std::string_view name : dynamic_value::EnumNames<E>::names) {
    auto e = dynamic_value::from_dynamic<E>(Value(name));
    // A failed ASSERT returns from this helper alone: the remaining names of this enum are
    // skipped, but the caller goes on to its next enum.
    ASSERT_TRUE(e) << name;
    EXPECT_EQ(dynamic_value::to_dynamic(*e), Value(name));
    EXPECT_EQ(dynamic_value::debug_text(*e), name);
  }
}

// The enums themselves are listed by hand, so a new one needs its own call here.
TEST(OptionEnums, EveryVariantRoundTrips) {
  expect_round_trips<NewlineCanon>();
  expect_round_trips<DroppedFileQuoting>();
  expect_round_trips<ImePreeditRendering>();
  expect_round_trips<WindowCloseConfirmation>();
  expect_round_trips<ExitBehavior>();
  expect_round_trips<ExitBehaviorMessaging>();
  expect_round_trips<NotificationHandling>();
  expect_round_trips<DefaultCursorStyle>();
  expect_round_trips<HorizontalWindowContentAlignment>();
  expect_round_trips<VerticalWindowContentAlignment>();
  expect_round_trips<VisualBellTarget>();
  expect_round_trips<AudibleBell>();
  // These names are spelled out instead of being taken from EnumNames, so a new BoldBrightenMode
  // variant must be added to this list as well.
  for (std::string_view name : {"No", "BrightAndBold", "BrightOnly"}) {
    EXPECT_EQ(
        dynamic_value::to_dynamic(*dynamic_value::from_dynamic<BoldBrightenMode>(Value(name))),
        Value(name));
  }
}

}  // namespace
}  // namespace config
