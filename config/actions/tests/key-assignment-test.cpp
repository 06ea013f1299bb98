/*
 * Pins how key assignments are read from dynamic values, written back and shown as text. The main
 * test walks a table with one row per variant: it reads the input with from_dynamic, compares
 * kind, name and debug text, then writes the result with to_dynamic and reads that again. The
 * other tests cover what such a table cannot: written forms that differ from their input, failing
 * input, unknown keys, equality, redacted environment values and deep nesting. Error texts come
 * through conversion_text and are mostly compared whole, so changing a message in the conversion
 * means changing it here too.
 */
#include "config/actions/key-assignment.h"

#include <set>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/debug-text.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;
using K = KeyAssignment::Kind;

// {name = argument}; moved in, as an initializer list would copy it.
Value one(std::string_view name, Value argument) {
  // The name becomes a text key, so one("MoveTab", 2) builds the table {"MoveTab": 2}. A table
  // with exactly one key is the form in which a variant with an argument is read.
  Object object;
  object.insert(Value(name), std::move(argument));
  return Value(std::move(object));
}

// The debug text is a view, so it must refer to storage that outlives the row; the string literals
// used below do. It also serves as the trace label when a row fails.
struct VariantCase {
  K kind;
  Value input;
  std::string_view debug;
};

// One row per variant, in the order of the variant table.
std::vector<VariantCase> variant_cases() {
  // Pushing temporaries moves each row in, while a braced initializer for the whole vector would
  // copy every nested Value. A row's position is checked against its kind, so a new variant's row
  // goes where the enumeration has it, not at the end.
  std::vector<VariantCase> v;
  v.push_back({K::SpawnTab, one("SpawnTab", "CurrentPaneDomain"), "SpawnTab(CurrentPaneDomain)"});
  v.push_back({K::SpawnWindow, Value("SpawnWindow"), "SpawnWindow"});
  v.push_back({K::ToggleFullScreen, Value("ToggleFullScreen"), "ToggleFullScreen"});
  v.push_back({K::ToggleAlwaysOnTop, Value("ToggleAlwaysOnTop"), "ToggleAlwaysOnTop"});
  v.push_back({K::ToggleAlwaysOnBottom, Value("ToggleAlwaysOnBottom"), "ToggleAlwaysOnBottom"});
  v.push_back(
      {K::SetWindowLevel, one("SetWindowLevel", "AlwaysOnTop"), "SetWindowLevel(AlwaysOnTop)"});
  v.push_back({K::CopyTo, one("CopyTo", "Clipboard"), "CopyTo(Clipboard)"});
  // This variant holds its fields itself, so the debug text has braces straight after the variant
  // name. Variants that wrap a separate record, such as SplitPane below, print the record's own
  // type name inside parentheses instead.
  v.push_back({K::CopyTextTo,
               one("CopyTextTo", Object{{"text", "hi"}, {"destination", "PrimarySelection"}}),
               R"(CopyTextTo { text: "hi", destination: PrimarySelection })"});
  v.push_back({K::PasteFrom, one("PasteFrom", "PrimarySelection"), "PasteFrom(PrimarySelection)"});
  v.push_back({K::ActivateTabRelative, one("ActivateTabRelative", -1), "ActivateTabRelative(-1)"});
  v.push_back({K::ActivateTabRelativeNoWrap, one("ActivateTabRelativeNoWrap", 1),
               "ActivateTabRelativeNoWrap(1)"});
  v.push_back({K::IncreaseFontSize, Value("IncreaseFontSize"), "IncreaseFontSize"});
  v.push_back({K::DecreaseFontSize, Value("DecreaseFontSize"), "DecreaseFontSize"});
  v.push_back({K::ResetFontSize, Value("ResetFontSize"), "ResetFontSize"});
  v.push_back(
      {K::ResetFontAndWindowSize, Value("ResetFontAndWindowSize"), "ResetFontAndWindowSize"});
  v.push_back({K::ActivateTab, one("ActivateTab", -1), "ActivateTab(-1)"});
  v.push_back({K::ActivateLastTab, Value("ActivateLastTab"), "ActivateLastTab"});
  // The input holds a real newline, while the raw string expects a backslash followed by n: debug
  // text escapes control characters inside quotes.
  v.push_back({K::SendString, one("SendString", "ls\n"), R"(SendString("ls\n"))"});
  // A plain key text is stored in three forms, and all of them are part of the expected text: the
  // physical key A, the mapped character 'a' and the original spelling "a".
  v.push_back({K::SendKey, one("SendKey", Object{{"key", "a"}, {"mods", "CTRL"}}),
               "SendKey(KeyNoAction { key: Either { physical: Physical(A), mapped: Char('a'), "
               "original: \"a\" }, mods: CTRL })"});
  v.push_back({K::Nop, Value("Nop"), "Nop"});
  v.push_back(
      {K::DisableDefaultAssignment, Value("DisableDefaultAssignment"), "DisableDefaultAssignment"});
  v.push_back({K::Hide, Value("Hide"), "Hide"});
  v.push_back({K::Show, Value("Show"), "Show"});
  v.push_back({K::CloseCurrentTab, one("CloseCurrentTab", Object{{"confirm", true}}),
               "CloseCurrentTab { confirm: true }"});
  v.push_back({K::ReloadConfiguration, Value("ReloadConfiguration"), "ReloadConfiguration"});
  v.push_back({K::MoveTabRelative, one("MoveTabRelative", -1), "MoveTabRelative(-1)"});
  // The position is unsigned, unlike the relative moves around it: 2 is written back as an
  // unsigned integer, and -1 is refused in FailureTable.
  v.push_back({K::MoveTab, one("MoveTab", 2), "MoveTab(2)"});
  // An integer is accepted as a float.
  v.push_back({K::ScrollByPage, one("ScrollByPage", 1), "ScrollByPage(1.0)"});
  v.push_back({K::ScrollByLine, one("ScrollByLine", -3), "ScrollByLine(-3)"});
  v.push_back({K::ScrollByCurrentEventWheelDelta, Value("ScrollByCurrentEventWheelDelta"),
               "ScrollByCurrentEventWheelDelta"});
  v.push_back({K::ScrollToPrompt, one("ScrollToPrompt", -1), "ScrollToPrompt(-1)"});
  v.push_back({K::ScrollToTop, Value("ScrollToTop"), "ScrollToTop"});
  v.push_back({K::ScrollToBottom, Value("ScrollToBottom"), "ScrollToBottom"});
  v.push_back({K::ShowTabNavigator, Value("ShowTabNavigator"), "ShowTabNavigator"});
  v.push_back({K::ShowDebugOverlay, Value("ShowDebugOverlay"), "ShowDebugOverlay"});
  v.push_back({K::HideApplication, Value("HideApplication"), "HideApplication"});
  v.push_back({K::QuitApplication, Value("QuitApplication"), "QuitApplication"});
  // The doubled braces build the Array around its inner list, which here has one element. The
  // domain is left out of the input and still appears in the text, because it defaults to
  // CurrentPaneDomain.
  v.push_back({K::SpawnCommandInNewTab,
               one("SpawnCommandInNewTab", Object{{"args", Array{{Value("htop")}}}}),
               R"(SpawnCommandInNewTab(SpawnCommand domain=CurrentPaneDomain args=["htop"]))"});
  v.push_back(
      {K::SpawnCommandInNewWindow,
       one("SpawnCommandInNewWindow", Object{{"args", Array{{Value("vim")}}}, {"cwd", "/tmp"}}),
       R"(SpawnCommandInNewWindow(SpawnCommand domain=CurrentPaneDomain args=["vim"] cwd=/tmp))"});
  // Parts of a spawn command that were not given leave no trace in the text: there is no args=
  // here. The domain is itself a variant with an argument, so it is given as a nested single-key
  // table.
  v.push_back(
      {K::SplitHorizontal,
       one("SplitHorizontal", Object{{"label", "top"}, {"domain", Object{{"DomainId", 3}}}}),
       "SplitHorizontal(SpawnCommand label='top' domain=DomainId(3))"});
  // Environment variables print as bare NAME=value pairs at the end. This is the debug text used
  // for listings; formatting the same action through fmt hides the value, as the redaction test
  // below shows.
  v.push_back(
      {K::SplitVertical,
       one("SplitVertical", Object{{"domain", "DefaultDomain"},
                                   {"set_environment_variables", Object{{"EDITOR", "vi"}}}}),
       "SplitVertical(SpawnCommand domain=DefaultDomain EDITOR=vi)"});
  v.push_back({K::ShowLauncher, Value("ShowLauncher"), "ShowLauncher"});
  // The flags are read from one text joined by a bare bar and are shown with spaces around it. The
  // optional texts that were left out show as None.
  v.push_back({K::ShowLauncherArgs, one("ShowLauncherArgs", Object{{"flags", "FUZZY|TABS"}}),
               "ShowLauncherArgs(LauncherActionArgs { flags: FUZZY | TABS, title: None, "
               "help_text: None, fuzzy_help_text: None, alphabet: None })"});
  v.push_back({K::ClearScrollback, one("ClearScrollback", "ScrollbackAndViewport"),
               "ClearScrollback(ScrollbackAndViewport)"});
  v.push_back(
      {K::Search, one("Search", Object{{"Regex", "[0-9]+"}}), R"(Search(Regex("[0-9]+")))"});
  v.push_back({K::ActivateCopyMode, Value("ActivateCopyMode"), "ActivateCopyMode"});
  v.push_back({K::SelectTextAtMouseCursor, one("SelectTextAtMouseCursor", "Word"),
               "SelectTextAtMouseCursor(Word)"});
  v.push_back({K::ExtendSelectionToMouseCursor, one("ExtendSelectionToMouseCursor", "Cell"),
               "ExtendSelectionToMouseCursor(Cell)"});
  v.push_back({K::OpenLinkAtMouseCursor, Value("OpenLinkAtMouseCursor"), "OpenLinkAtMouseCursor"});
  v.push_back({K::ClearSelection, Value("ClearSelection"), "ClearSelection"});
  v.push_back({K::CompleteSelection, one("CompleteSelection", "ClipboardAndPrimarySelection"),
               "CompleteSelection(ClipboardAndPrimarySelection)"});
  v.push_back({K::CompleteSelectionOrOpenLinkAtMouseCursor,
               one("CompleteSelectionOrOpenLinkAtMouseCursor", "Clipboard"),
               "CompleteSelectionOrOpenLinkAtMouseCursor(Clipboard)"});
  v.push_back({K::StartWindowDrag, Value("StartWindowDrag"), "StartWindowDrag"});
  // A variant with two arguments takes them as a list, in order, and not as a table with named
  // fields.
  v.push_back({K::AdjustPaneSize, one("AdjustPaneSize", Array{{Value("Left"), Value(5)}}),
               "AdjustPaneSize(Left, 5)"});
  v.push_back({K::ActivatePaneDirection, one("ActivatePaneDirection", "Next"),
               "ActivatePaneDirection(Next)"});
  v.push_back({K::ActivatePaneByIndex, one("ActivatePaneByIndex", 0), "ActivatePaneByIndex(0)"});
  v.push_back({K::TogglePaneZoomState, Value("TogglePaneZoomState"), "TogglePaneZoomState"});
  v.push_back({K::SetPaneZoomState, one("SetPaneZoomState", true), "SetPaneZoomState(true)"});
  v.push_back({K::CloseCurrentPane, one("CloseCurrentPane", Object{{"confirm", false}}),
               "CloseCurrentPane { confirm: false }"});
  v.push_back({K::EmitEvent, one("EmitEvent", "my-event"), R"(EmitEvent("my-event"))"});
  v.push_back({K::QuickSelect, Value("QuickSelect"), "QuickSelect"});
  // An empty table is enough because every field of this record has a default. The argument is
  // still required: the bare text "QuickSelectArgs" would be refused, since a bare text can only
  // name a variant without an argument.
  v.push_back({K::QuickSelectArgs, one("QuickSelectArgs", Object{}),
               "QuickSelectArgs(QuickSelectArguments { alphabet: \"\", patterns: [], action: "
               "None, skip_action_on_paste: false, label: \"\", scope_lines: None })"});
  // The list mixes both input forms, a bare text and a single-key table, since its elements go
  // through the same conversion as a top-level action.
  v.push_back({K::Multiple, one("Multiple", Array{{Value("Nop"), one("ActivateTab", 1)}}),
               "Multiple([Nop, ActivateTab(1)])"});
  v.push_back({K::SwitchToWorkspace, one("SwitchToWorkspace", Object{{"name", "w"}}),
               R"(SwitchToWorkspace { name: Some("w"), spawn: None })"});
  v.push_back({K::SwitchWorkspaceRelative, one("SwitchWorkspaceRelative", 1),
               "SwitchWorkspaceRelative(1)"});
  // Only two fields are given, so the rest show their defaults. Note that one_shot defaults to
  // true while the other three flags default to false.
  v.push_back({K::ActivateKeyTable,
               one("ActivateKeyTable", Object{{"name", "resize"}, {"timeout_milliseconds", 1000}}),
               "ActivateKeyTable { name: \"resize\", timeout_milliseconds: Some(1000), "
               "replace_current: false, one_shot: true, until_unknown: false, prevent_fallback: "
               "false }"});
  v.push_back({K::PopKeyTable, Value("PopKeyTable"), "PopKeyTable"});
  v.push_back({K::ClearKeyTableStack, Value("ClearKeyTableStack"), "ClearKeyTableStack"});
  v.push_back({K::DetachDomain, one("DetachDomain", Object{{"DomainName", "remote"}}),
               R"(DetachDomain(DomainName("remote")))"});
  v.push_back({K::AttachDomain, one("AttachDomain", "devbox"), R"(AttachDomain("devbox"))"});
  v.push_back(
      {K::CopyMode, one("CopyMode", Object{{"MoveByPage", 0.5}}), "CopyMode(MoveByPage(0.5))"});
  v.push_back({K::RotatePanes, one("RotatePanes", "Clockwise"), "RotatePanes(Clockwise)"});
  // Leaving out the command does not give None: the record holds a default spawn command, which
  // shows up with its own default domain.
  v.push_back({K::SplitPane,
               one("SplitPane", Object{{"direction", "Up"}, {"size", Object{{"Cells", 10}}}}),
               "SplitPane(SplitPane { direction: Up, size: Cells(10), command: SpawnCommand "
               "domain=CurrentPaneDomain, top_level: false })"});
  v.push_back({K::PaneSelect, one("PaneSelect", Object{{"mode", "SwapWithActive"}}),
               "PaneSelect(PaneSelectArguments { alphabet: \"\", mode: SwapWithActive, "
               "show_pane_ids: false })"});
  v.push_back({K::CharSelect, one("CharSelect", Object{{"group", "Flags"}}),
               "CharSelect(CharSelectArguments { group: Some(Flags), copy_on_select: true, "
               "copy_to: ClipboardAndPrimarySelection })"});
  v.push_back({K::ResetTerminal, Value("ResetTerminal"), "ResetTerminal"});
  v.push_back(
      {K::OpenUri, one("OpenUri", "https://example.com"), R"(OpenUri("https://example.com"))"});
  v.push_back(
      {K::ActivateCommandPalette, Value("ActivateCommandPalette"), "ActivateCommandPalette"});
  v.push_back({K::ActivateWindow, one("ActivateWindow", 0), "ActivateWindow(0)"});
  v.push_back(
      {K::ActivateWindowRelative, one("ActivateWindowRelative", -1), "ActivateWindowRelative(-1)"});
  v.push_back({K::ActivateWindowRelativeNoWrap, one("ActivateWindowRelativeNoWrap", 1),
               "ActivateWindowRelativeNoWrap(1)"});
  v.push_back({K::PromptInputLine,
               one("PromptInputLine",
                   Object{{"action", one("EmitEvent", "named")}, {"description", "Name?"}}),
               "PromptInputLine(PromptInputLine { action: EmitEvent(\"named\"), initial_value: "
               "None, description: \"Name?\", prompt: \"> \" })"});
  // The id is optional in an entry and is given here, so it shows as Some("1"). The alphabet and
  // both descriptions come from the record's defaults and are pinned again in the overlay tests.
  v.push_back({K::InputSelector,
               one("InputSelector",
                   Object{{"action", one("EmitEvent", "pick")},
                          {"choices", Array{{Value(Object{{"label", "one"}, {"id", "1"}})}}}}),
               "InputSelector(InputSelector { action: EmitEvent(\"pick\"), title: \"\", choices: "
               "[InputSelectorEntry { label: \"one\", id: Some(\"1\") }], fuzzy: false, "
               "alphabet: \"1234567890abcdefghilmnopqrstuvwxyz\", description: \"Select an item "
               "and press Enter = accept,  Esc = cancel,  / = filter\", fuzzy_description: "
               "\"Fuzzy matching: \" })"});
  // The four escaped bytes are the UTF-8 form of U+1F6D1. The space after \x91 matters, because a
  // hex escape swallows any hex digits that follow it directly.
  v.push_back({K::Confirmation,
               one("Confirmation",
                   Object{{"action", one("EmitEvent", "yes")}, {"cancel", one("EmitEvent", "no")}}),
               "Confirmation(Confirmation { action: EmitEvent(\"yes\"), cancel: "
               "Some(EmitEvent(\"no\")), message: \"\xF0\x9F\x9B\x91 Really continue?\" })"});
  return v;
}

TEST(KeyAssignment, EveryVariantConvertsBothWays) {
  const std::vector<VariantCase> cases = variant_cases();
  // This stops the test when a variant has no row. It must hold before the loop, because the row
  // index is also used to look up variant_names().
  ASSERT_EQ(cases.size(), KeyAssignment::kKindCount);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const VariantCase& c = cases[i];
    SCOPED_TRACE(c.debug);
    // The name check below takes its expected value from position i and not from the kind, so a
    // row in the wrong place would be compared with another variant's name.
    EXPECT_EQ(static_cast<std::size_t>(c.kind), i) << "rows follow the variant order";
    auto action = KeyAssignment::from_dynamic(c.input, {});
    // This has to be an assertion and not an expectation: the lines after it dereference the
    // result, which holds an error when the conversion fails.
    ASSERT_TRUE(action) << action.error().to_string();
    EXPECT_EQ(action->kind(), c.kind);
    EXPECT_EQ(action->name(), KeyAssignment::variant_names()[i]);
    EXPECT_EQ(action->debug_text(), c.debug);
    // from -> to -> from gives an equal action, and the written form is
    // stable from then on.
    const Value written = action->to_dynamic();
    auto again = KeyAssignment::from_dynamic(written, {});
    ASSERT_TRUE(again) << again.error().to_string();
    EXPECT_EQ(*again, *action);
    EXPECT_TRUE(dynamic_value::same_content(again->to_dynamic(), written));
    // The argument count matches the written form.
    EXPECT_EQ(written.as_string() != nullptr, !KeyAssignment::takes_argument(c.kind));
  }
}

// Covers inputs that are accepted in one form and written in another. For example, the list Left,
// 5, 9 for AdjustPaneSize is written as Left, 5, since elements after the second are dropped.
// Absent optional fields come back as explicit nulls, defaults are filled in, an empty table for
// Multiple becomes an empty list, and the unknown key "extra" disappears.
TEST(KeyAssignment, WrittenForms) {
  struct Case {
    Value input;
    Value written;
  };
  const Case cases[] = {
      {Value("Nop"), Value("Nop")},
      {one("ScrollByPage", 1), one("ScrollByPage", 1.0)},
      {one("MoveTab", 2), one("MoveTab", std::uint64_t{2})},
      {one("AdjustPaneSize", Array{{Value("Left"), Value(5), Value(9)}}),
       one("AdjustPaneSize", Array{{Value("Left"), Value(std::uint64_t{5})}})},
      {one("SwitchToWorkspace", Object{}),
       one("SwitchToWorkspace", Object{{"name", Value()}, {"spawn", Value()}})},
      {one("Multiple", Object{}), one("Multiple", Array{})},
      {one("CloseCurrentTab", Object{{"confirm", true}, {"extra", 1}}),
       one("CloseCurrentTab", Object{{"confirm", true}})},
      {one("ActivateKeyTable", Object{{"name", "t"}}),
       one("ActivateKeyTable", Object{{"name", "t"},
                                      {"timeout_milliseconds", Value()},
                                      {"replace_current", false},
                                      {"one_shot", true},
                                      {"until_unknown", false},
                                      {"prevent_fallback", false}})},
  };
  for (const Case& c : cases) {
    auto action = KeyAssignment::from_dynamic(c.input, {});
    ASSERT_TRUE(action) << c.input.debug_string();
    EXPECT_TRUE(dynamic_value::same_content(action->to_dynamic(), c.written))
        << action->to_dynamic().debug_string();
  }
}

TEST(KeyAssignment, FailureTable) {
  // The text starts with a space and is appended to two different endings. After "variant. " this
  // gives two spaces, after a suggestion ending in "?" it gives one, and the comparison is exact,
  // so both spacings are pinned.
  const std::string too_many =
      " There are too many alternatives to list here; consult the documentation in "
      "docs/configuration.md (installed in share/doc/tondrel-tty/)";
  struct Case {
    Value input;
    std::string expected;
  };
  // Suggestions are picked from names of both sorts, with and without an argument. That is why
  // CopyTo as a bare text, and Nop with an argument, are each offered their own name: the name
  // exists, but not in the form used.
  const Case cases[] = {
      // A value of another kind.
      {Value(), "Cannot convert `Null` to `KeyAssignment`"},
      {Value(true), "Cannot convert `Bool` to `KeyAssignment`"},
      {Value(Array{}), "Cannot convert `Array` to `KeyAssignment`"},
      {Value(std::uint64_t{1}), "Cannot convert `U64` to `KeyAssignment`"},
      {Value(1), "Cannot convert `I64` to `KeyAssignment`"},
      {Value(1.5), "Cannot convert `F64` to `KeyAssignment`"},
      // A text that is no unit variant's name: also a variant with an
      // argument, and a name in another case.
      {Value("Bogus"), "`Bogus` is not a valid KeyAssignment variant. " + too_many},
      {Value("CopyTo"),
       "`CopyTo` is not a valid KeyAssignment variant. Did you mean one of `CopyTo`, "
       "`CopyTextTo`, `CopyMode`?" +
           too_many},
      {Value("quickselect"),
       "`quickselect` is not a valid KeyAssignment variant. Did you mean one of `QuickSelect`, "
       "`QuickSelectArgs`?" +
           too_many},
      // Objects with another number of keys than one.
      {Value(Object{}),
       "Expected a valid `KeyAssignment` variant name as single key in object, but there are 0 "
       "keys"},
      {Value(Object{{"CopyTo", "Clipboard"}, {"Nop", true}}),
       "Expected a valid `KeyAssignment` variant name as single key in object, but there are 2 "
       "keys"},
      // A key that is not text is named by its kind.
      {Value(Object{{Value(1), "Nop"}}), "`I64` is not a valid KeyAssignment variant. " + too_many},
      // A key that names no variant with an argument.
      {one("Nop", true),
       "`Nop` is not a valid KeyAssignment variant. Did you mean `Nop`?" + too_many},
      {one("Bogus", 1), "`Bogus` is not a valid KeyAssignment variant. " + too_many},
      // Multiple: neither a list nor an empty table.
      {one("Multiple", "Nop"), "Cannot convert `String` to `Vec`"},
      {one("Multiple", Object{{"a", 1}}), "Cannot convert `Object` to `Vec`"},
      // AdjustPaneSize: not a list, or too short.
      {one("AdjustPaneSize", "Left"), "Cannot convert `String` to `Array`"},
      {one("AdjustPaneSize", Array{}), "missing idx 0 of enum struct AdjustPaneSize"},
      {one("AdjustPaneSize", Array{{Value("Left")}}),
       "missing idx 1 of enum struct AdjustPaneSize"},
      // Element 0 is converted before element 1 is looked for.
      {one("AdjustPaneSize", Array{{Value("left")}}),
       "`left` is not a valid PaneDirection variant. Did you mean `Left`? The other option is "
       "`Down`, `Next`, `Prev`, `Right`, `Up`"},
      // A record variant's value that is not a table.
      {one("CloseCurrentTab", true), "Cannot convert `Bool` to `Object`"},
      // A failing field of a record variant, reported under the variant.
      {one("CloseCurrentTab", Object{}),
       "Error processing CloseCurrentTab::confirm: missing field `confirm`.\n{}"},
      {one("ActivateKeyTable", Object{}),
       "Error processing ActivateKeyTable::name: missing field `name`.\n{}"},
      {one("ActivateKeyTable", Object{{"name", "t"}, {"one_shot", "yes"}}),
       "Error processing ActivateKeyTable::one_shot: Cannot convert `String` to `bool`.\n{\n    "
       "\"name\": \"t\",\n    \"one_shot\": \"yes\",\n}"},
      // Any other argument's error is returned as it stands, not naming the
      // variant.
      {one("MoveTab", -1), "number too small to fit in target type"},
      {one("ActivateTab", 1.0), "Cannot convert `F64` to `i64`"},
      {one("SendString", 1), "Cannot convert `I64` to `String`"},
      {one("ScrollByPage", std::nan("")), "NotNan constructed with NaN"},
      {one("Multiple", Array{{Value("Nop"), Value("Bogus")}}),
       "`Bogus` is not a valid KeyAssignment variant. " + too_many},
  };
  // conversion_text gives the debug text when the conversion succeeds, so a row that unexpectedly
  // converts fails here and shows what it was turned into.
  for (const Case& c : cases) {
    EXPECT_EQ(conversion_text<KeyAssignment>(c.input), c.expected) << c.input.debug_string();
  }
}

TEST(KeyAssignment, RecordVariantsIgnoreUnknownKeysWhateverThePolicy) {
  // Both policies are set to reject, the strictest setting. The same options are used for both
  // halves of the test, so the different outcomes come from the types and not from the settings.
  const ConversionOptions strict{FieldPolicy::Reject, FieldPolicy::Reject};
  // The conversion runs inside the lambda so that warnings raised along the way are collected.
  // Without the capture, a key that was reported but not refused would look the same as one that
  // was passed over silently.
  auto [action, warnings] = dynamic_value::capture_conversion_warnings([&] {
    return KeyAssignment::from_dynamic(
        one("ActivateKeyTable", Object{{"name", "resize"}, {"bogus", 1}}), strict);
  });
  ASSERT_TRUE(action);
  EXPECT_TRUE(warnings.empty());
  // get<T>() returns a pointer to the held record, so it is checked for null before the fields are
  // read.
  const ActivateKeyTable* table = action->get<ActivateKeyTable>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->name, "resize");
  EXPECT_TRUE(table->one_shot);
  // These fields were absent from the input and must hold their defaults, which shows that the
  // unknown key did not disturb the reading of the known ones.
  EXPECT_FALSE(table->replace_current || table->until_unknown || table->prevent_fallback);
  EXPECT_FALSE(table->timeout_milliseconds);

  // The argument records of other types check their keys by the policy.
  EXPECT_EQ(conversion_text<KeyAssignment>(
                one("SplitPane", Object{{"direction", "Left"}, {"direktion", "Up"}}), strict),
            "`direktion` is not a valid SplitPane field. Did you mean `direction`? The other "
            "option is `command`, `size`, `top_level`");
}

TEST(KeyAssignment, NamesAndArguments) {
  // The begin and end iterators come from two separate calls, which is valid only while
  // variant_names() refers to the same storage both times. The set drops duplicates, so a name
  // used twice makes its size fall short of kKindCount.
  std::set<std::string_view> names(KeyAssignment::variant_names().begin(),
                                   KeyAssignment::variant_names().end());
  EXPECT_EQ(names.size(), KeyAssignment::kKindCount);
  std::size_t units = 0;
  for (std::size_t i = 0; i < KeyAssignment::kKindCount; ++i) {
    units += KeyAssignment::takes_argument(static_cast<K>(i)) ? 0 : 1;
  }
  // This equals the number of rows in variant_cases whose input is a bare text. Adding a variant
  // without an argument, or giving an argument to an existing one, changes the count.
  EXPECT_EQ(units, 32u);
  // A default-constructed assignment is Nop, so code that leaves one unset gets that action.
  EXPECT_EQ(KeyAssignment(), KeyAssignment(K::Nop));
  EXPECT_NE(KeyAssignment(K::Nop), KeyAssignment(K::Hide));
  // The payloads are equal and only the kinds differ, so comparing the payload alone would wrongly
  // call these the same. The payload is spelled as std::int64_t to match the type these variants
  // hold.
  EXPECT_NE(KeyAssignment(K::ActivateTab, std::int64_t{1}),
            KeyAssignment(K::ActivateTabRelative, std::int64_t{1}));
  EXPECT_EQ(KeyAssignment(K::ActivateTab, std::int64_t{1}),
            KeyAssignment(K::ActivateTab, std::int64_t{1}));
}

// In the pretty form each argument or field gets its own line, indented by four spaces and ended
// by a comma, the last one included. The brackets follow the compact form: parentheses for a list
// of arguments, braces for named fields.
TEST(KeyAssignment, PrettyDebugText) {
  auto action =
      KeyAssignment::from_dynamic(one("AdjustPaneSize", Array{{Value("Left"), Value(5)}}), {});
  ASSERT_TRUE(action);
  EXPECT_EQ(dynamic_value::pretty_debug_text(*action), "AdjustPaneSize(\n    Left,\n    5,\n)");
  auto close = KeyAssignment::from_dynamic(one("CloseCurrentTab", Object{{"confirm", true}}), {});
  ASSERT_TRUE(close);
  EXPECT_EQ(dynamic_value::pretty_debug_text(*close), "CloseCurrentTab {\n    confirm: true,\n}");
}

// Environment values of spawn commands stay out of log records and of the
// input dumps in error texts; key listings still show them.
TEST(KeyAssignment, SpawnEnvironmentIsRedactedOutsideListings) {
  auto action = KeyAssignment::from_dynamic(
      one("SplitVertical", Object{{"set_environment_variables", Object{{"TOKEN", "t0ken"}}}}), {});
  ASSERT_TRUE(action);
  // The two checks use the same action, so they show that the output path decides about hiding the
  // value: debug_text() keeps it, while the fmt formatter replaces it and keeps the variable's
  // name.
  EXPECT_EQ(action->debug_text(),
            "SplitVertical(SpawnCommand domain=CurrentPaneDomain TOKEN=t0ken)");
  EXPECT_EQ(fmt::format("{}", *action),
            "SplitVertical(SpawnCommand domain=CurrentPaneDomain TOKEN=<redacted>)");

  const Value env = Object{{"TOKEN", "t0ken"}};
  // Each row puts the environment table next to a field that fails, so the error's dump of the
  // input has to contain it. The rows vary the distance: in the failing record itself, in a nested
  // command beside the failing field, and inside a list under Multiple.
  const Value failing[] = {
      one("SplitPane",
          Object{{"direction", 5}, {"command", Object{{"set_environment_variables", env}}}}),
      one("SpawnCommandInNewTab", Object{{"set_environment_variables", env}, {"cwd", 1}}),
      one("SwitchToWorkspace",
          Object{{"name", 1}, {"spawn", Object{{"set_environment_variables", env}}}}),
      one("Multiple", Array{{one("SpawnCommandInNewTab",
                                 Object{{"set_environment_variables", env}, {"domain", 1}})}}),
  };
  for (const Value& input : failing) {
    const std::string text = conversion_text<KeyAssignment>(input);
    // The first check alone would also pass if the dump were dropped from the error. The second
    // shows that the table was printed and its value replaced.
    EXPECT_EQ(text.find("t0ken"), std::string::npos) << text;
    EXPECT_NE(text.find("\"<redacted>\""), std::string::npos) << text;
  }
}

// Actions nest through Multiple and the overlay records; input nested past
// the conversion's depth limit fails instead of exhausting the stack.
TEST(KeyAssignment, DeepNestingFails) {
  Value nested("Nop");
  // Each round wraps the value in a list and then in a table, so 10000 rounds put 20000 containers
  // around the innermost text, far beyond the limit of 512.
  for (int i = 0; i < 10000; ++i) {
    Array list;
    // Moving keeps each round cheap. Copying would walk the whole structure built so far, and
    // would itself recurse deeper with every round.
    list.inner.push_back(std::move(nested));
    Object object;
    object.insert(Value("Multiple"), Value(std::move(list)));
    nested = Value(std::move(object));
  }
  // The text has no field or variant context around it, because errors from the elements of
  // Multiple are passed on as they stand.
  EXPECT_EQ(conversion_text<KeyAssignment>(nested), "value nested deeper than 512 levels");

  // Well inside the limit the nesting converts and comes back equal.
  Value shallow("Nop");
  // Each round adds four containers: the confirmation record, the table naming it, the list and
  // the table for Multiple. A hundred rounds make 400, which stays under 512 while alternating
  // between two ways of nesting.
  for (int i = 0; i < 100; ++i) {
    Object confirmation;
    confirmation.insert(Value("action"), std::move(shallow));
    Array list;
    list.inner.push_back(one("Confirmation", Value(std::move(confirmation))));
    shallow = one("Multiple", Value(std::move(list)));
  }
  auto action = KeyAssignment::from_dynamic(shallow, {});
  ASSERT_TRUE(action) << action.error().to_string();
  // The written form has more keys than the input, as defaults are spelled out, but it must not be
  // nested so much deeper that reading it back hits the limit.
  auto back = KeyAssignment::from_dynamic(action->to_dynamic(), {});
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *action);
}

}  // namespace
}  // namespace config
