/*
 * Tests the conversion of copy mode actions, clipboard and selection arguments and search patterns
 * from dynamic values, and their conversion back. The Conversion tests are tables that pair the
 * text from conversion_text, which is either the debug form of the result or the error message,
 * with the exact text expected. The written-form checks compare values by content instead. Because
 * whole messages are compared, a change in error wording or in the order of suggestions shows up
 * here.
 */
#include "config/actions/copy-mode-assignment.h"

#include <cmath>

#include <gtest/gtest.h>

#include "config/actions/clipboard-args.h"
#include "config/actions/search-pattern.h"
#include "config/types/tests/conversion-text.h"
#include "dynamic-value/debug-text.h"

namespace config {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

// Both sides are plain strings, so successes and failures can share one table. The result is
// computed while the table is being built, before the loop compares anything.
struct Case {
  std::string result;
  std::string expected;
};

// The ending of the error for an unknown variant when the type has too many names to list them
// all. It starts with a space because it is appended directly after the question mark of the
// suggestion.
const std::string kTooMany =
    " There are too many alternatives to list here; consult the documentation in "
    "docs/configuration.md (installed in share/doc/tondrel-tty/)";

TEST(CopyModeAssignment, Conversion) {
  // The rows cover the shape rules of a variant. MoveLeft carries no data and is refused as an
  // object key, while MoveByPage needs data and is refused as a bare string, even though both
  // names exist. An object must have exactly one key, so zero and two keys both fail. Null is a
  // valid payload for SetSelectionMode, where it reads as None, but not for JumpBackward, which
  // needs an object. An extra field beside prev_char is ignored, a missing prev_char is an error,
  // and NaN is rejected as a page count.
  const Case cases[] = {
      {conversion_text<CopyModeAssignment>(Value("MoveLeft")), "MoveLeft"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"MoveLeft", true}})),
       "`MoveLeft` is not a valid CopyModeAssignment variant. Did you mean one of `MoveLeft`, "
       "`MoveRight`, `MoveUp`, `MoveByPage`, `MoveToViewportTop`?" +
           kTooMany},
      {conversion_text<CopyModeAssignment>(Value("MoveByPage")),
       "`MoveByPage` is not a valid CopyModeAssignment variant. Did you mean one of "
       "`MoveByPage`, `MoveLeft`?" +
           kTooMany},
      {conversion_text<CopyModeAssignment>(Value(Object{{"MoveByPage", 0.5}})), "MoveByPage(0.5)"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"MoveByPage", -1}})), "MoveByPage(-1.0)"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"MoveByPage", std::nan("")}})),
       "NotNan constructed with NaN"},
      {conversion_text<CopyModeAssignment>(
           Value(Object{{"JumpForward", Object{{"prev_char", true}}}})),
       "JumpForward { prev_char: true }"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"JumpForward", Object{}}})),
       "Error processing JumpForward::prev_char: missing field `prev_char`.\n{}"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"JumpBackward", true}})),
       "Cannot convert `Bool` to `Object`"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"JumpBackward", Value()}})),
       "Cannot convert `Null` to `Object`"},
      {conversion_text<CopyModeAssignment>(
           Value(Object{{"JumpForward", Object{{"prev_char", false}, {"extra", 1}}}})),
       "JumpForward { prev_char: false }"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"SetSelectionMode", "Word"}})),
       "SetSelectionMode(Some(Word))"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"SetSelectionMode", Value()}})),
       "SetSelectionMode(None)"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"SetSelectionMode", "word"}})),
       "`word` is not a valid SelectionMode variant. Did you mean `Word`? The other option is "
       "`Block`, `Cell`, `Line`, `SemanticZone`"},
      {conversion_text<CopyModeAssignment>(Value(Object{{"MoveForwardZoneOfType", "Prompt"}})),
       "MoveForwardZoneOfType(Prompt)"},
      {conversion_text<CopyModeAssignment>(
           Value(Object{{"MoveByPage", 1}, {"JumpForward", Object{{"prev_char", true}}}})),
       "Expected a valid `CopyModeAssignment` variant name as single key in object, but there "
       "are 2 keys"},
      {conversion_text<CopyModeAssignment>(Value(Object{})),
       "Expected a valid `CopyModeAssignment` variant name as single key in object, but there "
       "are 0 keys"},
      {conversion_text<CopyModeAssignment>(Value(3)),
       "Cannot convert `I64` to `CopyModeAssignment`"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports every row that differs.
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
  // Guards against adding a kind without its name, or a name without its kind.
  EXPECT_EQ(CopyModeAssignment::variant_names().size(), CopyModeAssignment::kKindCount);
}

// Reading a form and writing it again must give the same content. The forms cover a variant
// without data, and payloads that are a float, an enum name, null and an object.
TEST(CopyModeAssignment, WrittenForms) {
  const Value forms[] = {
      Value("MoveLeft"),
      Value(Object{{"MoveByPage", -1.0}}),
      Value(Object{{"SetSelectionMode", "Block"}}),
      Value(Object{{"SetSelectionMode", Value()}}),
      Value(Object{{"MoveForwardZoneOfType", "Prompt"}}),
      Value(Object{{"MoveBackwardZoneOfType", "Output"}}),
      Value(Object{{"JumpBackward", Object{{"prev_char", true}}}}),
  };
  for (const Value& form : forms) {
    auto action = CopyModeAssignment::from_dynamic(form, {});
    // ASSERT, because the next check dereferences the result. The streamed form tells which input
    // failed.
    ASSERT_TRUE(action) << form.debug_string();
    EXPECT_TRUE(dynamic_value::same_content(action->to_dynamic(), form))
        << action->to_dynamic().debug_string();
  }
  // An integer page count is written back as a float.
  auto pages = CopyModeAssignment::from_dynamic(Value(Object{{"MoveByPage", -1}}), {});
  // The input -1 is an integer and the expected output -1.0 a float, so this case cannot be in the
  // list above, where the output must equal the input.
  ASSERT_TRUE(pages);
  EXPECT_TRUE(
      dynamic_value::same_content(pages->to_dynamic(), Value(Object{{"MoveByPage", -1.0}})));
}

// The same table style for the smaller types. Names are case-sensitive: clipboard is refused and
// Clipboard suggested. A payload on a plain enum, or a bare name for a pattern that needs text,
// gives the error that suggests the very name that was used, since the name is right and only the
// shape is wrong. A number is not turned into text for CaseSmartString.
TEST(SelectionArgs, Conversion) {
  const Case cases[] = {
      {conversion_text<ClipboardCopyDestination>(Value("ClipboardAndPrimarySelection")),
       "ClipboardAndPrimarySelection"},
      {conversion_text<ClipboardCopyDestination>(Value("clipboard")),
       "`clipboard` is not a valid ClipboardCopyDestination variant. Did you mean `Clipboard`? "
       "The other option is `ClipboardAndPrimarySelection`, `PrimarySelection`"},
      {conversion_text<ClipboardPasteSource>(Value(Object{{"Clipboard", 1}})),
       "`Clipboard` is not a valid ClipboardPasteSource variant. Did you mean `Clipboard`? The "
       "other option is `PrimarySelection`"},
      {conversion_text<ScrollbackEraseMode>(Value("ScrollbackOnly")), "ScrollbackOnly"},
      {conversion_text<SelectionMode>(Value(true)), "Cannot convert `Bool` to `SelectionMode`"},
      {conversion_text<Pattern>(Value(Object{{"Regex", "[0-9]+"}})), R"(Regex("[0-9]+"))"},
      {conversion_text<Pattern>(Value("Regex")),
       "`Regex` is not a valid Pattern variant. Did you mean `Regex`? The other option is "
       "`CaseInSensitiveString`, `CaseSensitiveString`, `CaseSmartString`, "
       "`CurrentSelectionOrEmptyString`"},
      {conversion_text<Pattern>(Value(Object{{"CaseSmartString", 1}})),
       "Cannot convert `I64` to `String`"},
      {conversion_text<Pattern>(Value("CurrentSelectionOrEmptyString")),
       "CurrentSelectionOrEmptyString"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
  // The opposite direction for a pattern with text: the kind becomes the single key and the text
  // its value.
  EXPECT_TRUE(
      dynamic_value::same_content(Pattern{Pattern::Kind::CaseInSensitiveString, "x"}.to_dynamic(),
                                  Value(Object{{"CaseInSensitiveString", "x"}})));
}

}  // namespace
}  // namespace config
