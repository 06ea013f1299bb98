/*
 * Pins how the argument records of overlay actions, and the launcher's flags, are read, written
 * and reported when they fail. Most checks turn a small table into text with conversion_text,
 * which gives either the debug text or the error, and compare that whole. A second group compares
 * default texts from the static functions with those a conversion fills in, and a third writes
 * records out and reads them back. Actions nested in these records go through the KeyAssignment
 * conversion, so its error texts show up here inside the record's field context.
 */
#include "config/actions/overlay-args.h"

#include <gtest/gtest.h>

#include "config/actions/key-assignment.h"
#include "config/actions/launcher-args.h"
#include "config/types/tests/conversion-text.h"
#include "dynamic-value/debug-text.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

// The result is stored as finished text, which lets conversions to different record types share
// one table. They all run while the table is built, before the first comparison.
struct OverlayCase {
  std::string result;
  std::string_view expected;
};

// Builds {"EmitEvent": event}, the nested action used as a valid value throughout these tests.
Value emit(std::string_view event) { return Value(Object{{"EmitEvent", Value(event)}}); }

TEST(OverlayArgs, DefaultsAndRequiredKeys) {
  // Null and absent are not treated alike everywhere. An optional field such as cancel reads null
  // as None, but mode in PaneSelectArguments has a default when absent and reports a missing field
  // when it is null. An empty table counts as an empty list for choices. When a field fails, the
  // error names record and field, adds a full stop to the inner error and then dumps the input.
  const OverlayCase cases[] = {
      {conversion_text<Confirmation>(Value(Object{{"action", emit("yes")}})),
       "Confirmation { action: EmitEvent(\"yes\"), cancel: None, message: \"\xF0\x9F\x9B\x91 "
       "Really continue?\" }"},
      {conversion_text<Confirmation>(Value(Object{{"message", "Sure?"}})),
       "Error processing Confirmation::action: missing field `action`.\n{\n    \"message\": "
       "\"Sure?\",\n}"},
      {conversion_text<Confirmation>(Value(Object{{"action", emit("yes")}, {"cancel", Value()}})),
       "Confirmation { action: EmitEvent(\"yes\"), cancel: None, message: \"\xF0\x9F\x9B\x91 "
       "Really continue?\" }"},
      // The nested action's own error, in the record's field context.
      {conversion_text<Confirmation>(Value(Object{{"action", "nop"}})),
       "Error processing Confirmation::action: `nop` is not a valid KeyAssignment variant.  "
       "There are too many alternatives to list here; consult the documentation in "
       "docs/configuration.md (installed in share/doc/tondrel-tty/).\n{\n    "
       "\"action\": \"nop\",\n}"},
      // Any action converts; the overlay refuses what is not EmitEvent.
      {conversion_text<PromptInputLine>(Value(Object{{"action", "Nop"}})),
       "PromptInputLine { action: Nop, initial_value: None, description: \"\", prompt: \"> \" }"},
      {conversion_text<InputSelector>(Value(Object{{"action", emit("pick")}})),
       "Error processing InputSelector::choices: missing field `choices`.\n{\n    \"action\": {\n "
       "       \"EmitEvent\": \"pick\",\n    },\n}"},
      {conversion_text<InputSelector>(
           Value(Object{{"action", emit("pick")}, {"choices", Object{}}, {"fuzzy", true}})),
       "InputSelector { action: EmitEvent(\"pick\"), title: \"\", choices: [], fuzzy: true, "
       "alphabet: \"1234567890abcdefghilmnopqrstuvwxyz\", description: \"Select an item and "
       "press Enter = accept,  Esc = cancel,  / = filter\", fuzzy_description: \"Fuzzy "
       "matching: \" }"},
      {conversion_text<InputSelectorEntry>(Value(Object{{"id", "1"}})),
       "Error processing InputSelectorEntry::label: missing field `label`.\n{\n    \"id\": "
       "\"1\",\n}"},
      {conversion_text<InputSelectorEntry>(Value(Object{{"label", "one"}, {"id", Value()}})),
       "InputSelectorEntry { label: \"one\", id: None }"},
      {conversion_text<QuickSelectArguments>(Value(Object{})),
       "QuickSelectArguments { alphabet: \"\", patterns: [], action: None, "
       "skip_action_on_paste: false, label: \"\", scope_lines: None }"},
      {conversion_text<QuickSelectArguments>(Value(
           Object{{"patterns", Array{{Value("[0-9]+")}}}, {"action", "Nop"}, {"scope_lines", 10}})),
       "QuickSelectArguments { alphabet: \"\", patterns: [\"[0-9]+\"], action: Some(Nop), "
       "skip_action_on_paste: false, label: \"\", scope_lines: Some(10) }"},
      {conversion_text<QuickSelectArguments>(Value(Object{{"scope_lines", -1}})),
       "Error processing QuickSelectArguments::scope_lines: number too small to fit in target "
       "type.\n{\n    \"scope_lines\": -1,\n}"},
      {conversion_text<QuickSelectArguments>(Value(Object{{"scope_lines", "all"}})),
       "Error processing QuickSelectArguments::scope_lines: Cannot convert `String` to "
       "`usize`.\n{\n    \"scope_lines\": \"all\",\n}"},
      {conversion_text<CharSelectArguments>(Value(Object{})),
       "CharSelectArguments { group: None, copy_on_select: true, copy_to: "
       "ClipboardAndPrimarySelection }"},
      {conversion_text<CharSelectArguments>(Value(Object{{"group", Object{{"Flags", 1}}}})),
       "Error processing CharSelectArguments::group: `Flags` is not a valid CharSelectGroup "
       "variant. Did you mean `Flags`? There are too many alternatives to list here; consult the "
       "documentation in docs/configuration.md (installed in share/doc/tondrel-tty/).\n{\n    "
       "\"group\": {\n        \"Flags\": 1,\n    },\n}"},
      {conversion_text<PaneSelectArguments>(Value(Object{{"mode", "SwapWithActive"}})),
       "PaneSelectArguments { alphabet: \"\", mode: SwapWithActive, show_pane_ids: false }"},
      {conversion_text<PaneSelectMode>(Value("swapwithactive")),
       "`swapwithactive` is not a valid PaneSelectMode variant. Did you mean `SwapWithActive`? "
       "The other option is `Activate`, `MoveToNewTab`, `MoveToNewWindow`, "
       "`SwapWithActiveKeepFocus`"},
      {conversion_text<PaneSelectArguments>(Value(Object{{"mode", Value()}})),
       "Error processing PaneSelectArguments::mode: missing field `mode`.\n{\n    \"mode\": "
       "nil,\n}"},
  };
  for (const OverlayCase& c : cases) EXPECT_EQ(c.result, c.expected);
}

// The texts an overlay shows when its record leaves them out, and what the
// conversion of a record without them holds.
TEST(OverlayArgs, DefaultTexts) {
  using dynamic_value::from_dynamic;
  // Only the required keys are given, so the texts read from these three records below are the
  // ones the conversion filled in.
  const auto prompt = from_dynamic<PromptInputLine>(Value(Object{{"action", "Nop"}})).value();
  const auto selector =
      from_dynamic<InputSelector>(Value(Object{{"action", "Nop"}, {"choices", Object{}}})).value();
  const auto confirmation = from_dynamic<Confirmation>(Value(Object{{"action", "Nop"}})).value();
  // Each row has the same default from two sources: the static function and the converted record.
  // Both are compared with a literal, because comparing them only with each other would miss a
  // change made to both.
  const struct {
    std::string function;
    std::string converted;
    std::string_view text;
  } cases[] = {
      {PromptInputLine::default_prompt(), prompt.prompt, "> "},
      {Confirmation::default_message(), confirmation.message, "\U0001F6D1 Really continue?"},
      {InputSelector::default_description(), selector.description,
       "Select an item and press Enter = accept,  Esc = cancel,  / = filter"},
      {InputSelector::default_alphabet(), selector.alphabet, "1234567890abcdefghilmnopqrstuvwxyz"},
      {InputSelector::default_fuzzy_description(), selector.fuzzy_description, "Fuzzy matching: "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.function, c.text);
    EXPECT_EQ(c.converted, c.text);
  }
  const std::string alphabet = InputSelector::default_alphabet();
  // Ten digits and 24 letters make 34: the letters j and k are left out, which the next check
  // confirms.
  EXPECT_EQ(alphabet.size(), 34u);
  EXPECT_EQ(alphabet.find_first_of("jk"), std::string::npos);
}

// Writing spells out every field, so absent optional ones appear as null and defaults appear as
// values. The flags are also normalised: " TABS | FUZZY " is written as "FUZZY|TABS", trimmed and
// in the flags' own order.
TEST(OverlayArgs, WrittenForms) {
  struct RoundTrip {
    std::string_view name;
    Value input;
    Value written;
  };
  const RoundTrip cases[] = {
      {"PromptInputLine", Object{{"action", emit("e")}},
       Object{{"action", emit("e")},
              {"initial_value", Value()},
              {"description", ""},
              {"prompt", "> "}}},
      {"QuickSelectArguments", Object{},
       Object{{"alphabet", ""},
              {"patterns", Array{}},
              {"action", Value()},
              {"skip_action_on_paste", false},
              {"label", ""},
              {"scope_lines", Value()}}},
      {"CharSelectArguments", Object{},
       Object{{"group", Value()},
              {"copy_on_select", true},
              {"copy_to", "ClipboardAndPrimarySelection"}}},
      {"Confirmation", Object{{"action", emit("y")}, {"cancel", emit("n")}, {"message", "?"}},
       Object{{"action", emit("y")}, {"cancel", emit("n")}, {"message", "?"}}},
      {"InputSelectorEntry", Object{{"label", "a"}}, Object{{"label", "a"}, {"id", Value()}}},
      {"LauncherActionArgs", Object{{"flags", " TABS | FUZZY "}},
       Object{{"flags", "FUZZY|TABS"},
              {"title", Value()},
              {"help_text", Value()},
              {"fuzzy_help_text", Value()},
              {"alphabet", Value()}}},
  };
  // The record type is deduced from the parsed result, so one lambda serves all six types. A
  // failed assertion inside it returns from the lambda only, and the records after it are still
  // checked.
  auto check = [](const auto& parsed, const RoundTrip& c) {
    using T = std::decay_t<decltype(*parsed)>;
    ASSERT_TRUE(parsed) << c.name << ": " << parsed.error().to_string();
    const Value written = dynamic_value::to_dynamic(*parsed);
    EXPECT_TRUE(dynamic_value::same_content(written, c.written))
        << c.name << ": " << written.debug_string();
    // The written form carries no type name, so the type to read back has to be given explicitly.
    auto back = dynamic_value::from_dynamic<T>(written);
    ASSERT_TRUE(back) << c.name;
    EXPECT_TRUE(*back == *parsed) << c.name;
  };
  // Rows and types are paired by hand through the index. A row added to the table is not tested
  // until a matching call is added here, and reordering the rows breaks the pairing.
  check(dynamic_value::from_dynamic<PromptInputLine>(cases[0].input), cases[0]);
  check(dynamic_value::from_dynamic<QuickSelectArguments>(cases[1].input), cases[1]);
  check(dynamic_value::from_dynamic<CharSelectArguments>(cases[2].input), cases[2]);
  check(dynamic_value::from_dynamic<Confirmation>(cases[3].input), cases[3]);
  check(dynamic_value::from_dynamic<InputSelectorEntry>(cases[4].input), cases[4]);
  check(dynamic_value::from_dynamic<LauncherActionArgs>(cases[5].input), cases[5]);
}

TEST(LauncherFlags, TextForms) {
  struct ParseCase {
    std::string_view text;
    std::string_view expected;  // debug text, or the error
  };
  // The text is split at each bar and the pieces are trimmed, then matched by exact name and case.
  // Repeated names merge, and an empty piece is an error, so "FUZZY|" fails on what follows the
  // bar. The error quotes the trimmed piece but the whole text untrimmed, as the last row shows.
  // ZERO is a debug name only and cannot be read.
  const ParseCase cases[] = {
      {"FUZZY|TABS", "FUZZY | TABS"},
      {" FUZZY |\tTABS ", "FUZZY | TABS"},
      {"TABS|TABS", "TABS"},
      {"LAUNCH_MENU_ITEMS|DOMAINS|KEY_ASSIGNMENTS|WORKSPACES|COMMANDS",
       "LAUNCH_MENU_ITEMS | DOMAINS | KEY_ASSIGNMENTS | WORKSPACES | COMMANDS"},
      {"FUZZY|", "invalid LauncherFlags `` in `FUZZY|`"},
      {"fuzzy", "invalid LauncherFlags `fuzzy` in `fuzzy`"},
      {"ZERO", "invalid LauncherFlags `ZERO` in `ZERO`"},
      {"", "invalid LauncherFlags `` in ``"},
      {"TABS| bogus ", "invalid LauncherFlags `bogus` in `TABS| bogus `"},
  };
  for (const ParseCase& c : cases) {
    auto flags = LauncherFlags::parse(c.text);
    EXPECT_EQ(flags ? dynamic_value::debug_text(*flags) : flags.error(), c.expected) << c.text;
  }
  // The order of the operands does not matter, since the set is printed in a fixed order.
  // to_string() joins with a bare bar, the form that parse reads, while the debug text puts spaces
  // around it.
  EXPECT_EQ((LauncherFlags::TABS | LauncherFlags::FUZZY).to_string(), "FUZZY|TABS");
  EXPECT_EQ(LauncherFlags::ZERO.to_string(), "");
  EXPECT_EQ(dynamic_value::debug_text(LauncherFlags::ZERO), "ZERO");
  // Bits without a name are kept and shown in hex after the named ones: 0x101 is FUZZY, which is
  // 0x1, plus the unnamed bit 0x100.
  EXPECT_EQ(dynamic_value::debug_text(LauncherFlags::from_bits(0x101)), "FUZZY | 0x100");
  EXPECT_EQ(dynamic_value::debug_text(LauncherFlags::from_bits(0x100)), "0x100");

  // Flags are accepted as text only. The number 3 is refused even though the set is held as bits.
  EXPECT_EQ(conversion_text<LauncherActionArgs>(Value(Object{{"flags", 3}})),
            "Error processing LauncherActionArgs::flags: Cannot convert `I64` to `String`.\n{\n "
            "   \"flags\": 3,\n}");
  EXPECT_EQ(conversion_text<LauncherActionArgs>(Value(Object{{"flags", "TAB"}})),
            "Error processing LauncherActionArgs::flags: invalid LauncherFlags `TAB` in "
            "`TAB`.\n{\n    \"flags\": \"TAB\",\n}");
  EXPECT_EQ(conversion_text<LauncherActionArgs>(Value(Object{})),
            "Error processing LauncherActionArgs::flags: missing field `flags`.\n{}");
  // The empty set is written as the empty text, which does not read back.
  LauncherActionArgs none;
  // The dump lists the keys alphabetically and not in field order, so "alphabet" comes before
  // "flags". Null values show as nil.
  EXPECT_EQ(conversion_text<LauncherActionArgs>(dynamic_value::to_dynamic(none)),
            "Error processing LauncherActionArgs::flags: invalid LauncherFlags `` in ``.\n{\n    "
            "\"alphabet\": nil,\n    \"flags\": \"\",\n    \"fuzzy_help_text\": nil,\n    "
            "\"help_text\": nil,\n    \"title\": nil,\n}");
}

}  // namespace
}  // namespace config
