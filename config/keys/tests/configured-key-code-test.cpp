#include "config/keys/configured-key-code.h"

#include <gtest/gtest.h>

#include "config/keys/key-no-action.h"
#include "config/types/tests/conversion-text.h"
#include "dynamic-value/debug-text.h"

namespace config {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

// A key text through every step: parsed, resolved under each preference,
// and written back; or the parse error.
struct KeyTextCase {
  std::string_view text;
  std::string_view parsed;  // debug text, or the error's text
  std::string_view mapped = {};
  std::string_view physical = {};
  std::string_view written = {};
};

TEST(ConfiguredKeyCode, KeyTexts) {
  const KeyTextCase cases[] = {
      {"a", R"(Either { physical: Physical(A), mapped: Char('a'), original: "a" })", "Char('a')",
       "Physical(A)", "a"},
      // Explicit: one reading; a character with a position still binds the
      // position under Physical.
      {"mapped:a", "KeyCode(Char('a'))", "Char('a')", "Physical(A)", "mapped:a"},
      // Written back as the bare name, which reads back as Either (a kept
      // oddity of the text form).
      {"phys:A", "KeyCode(Physical(A))", "Physical(A)", "Physical(A)", "A"},
      {"phys:Foo", "expected phys:CODE physical keycode string, got: phys:Foo"},
      {"raw:", "expected raw:<NUMBER> raw keycode string, got: raw:"},
      {"raw:+", "expected raw:<NUMBER> raw keycode string, got: raw:+"},
      {"raw:-5", "expected raw:<NUMBER> raw keycode string, got: raw:-5"},
      {"raw:4294967296", "expected raw:<NUMBER> raw keycode string, got: raw:4294967296"},
      {"raw:+65", "KeyCode(RawCode(65))", "RawCode(65)", "RawCode(65)", "raw:65"},
      {"raw:4294967295", "KeyCode(RawCode(4294967295))", "RawCode(4294967295)",
       "RawCode(4294967295)", "raw:4294967295"},
      {"Xyz",
       "invalid keycode Xyz: invalid KeyCode string Xyz, expected phys:CODE physical keycode "
       "string, got: phys:Xyz"},
      {"5", R"(Either { physical: Physical(K5), mapped: Char('5'), original: "5" })", "Char('5')",
       "Physical(K5)", "5"},
      // No physical key is named F21, so only the function key reading.
      {"F21", "KeyCode(Function(21))", "Function(21)", "Function(21)", "F21"},
      {"F12", R"(Either { physical: Physical(F12), mapped: Function(12), original: "F12" })",
       "Function(12)", "Physical(F12)", "F12"},
      {"F25",
       "invalid keycode F25: Function key numbers must be in range 1-24, expected phys:CODE "
       "physical keycode string, got: phys:F25"},
      {"Foo",
       "invalid keycode Foo: parsing F<NUMBER>: invalid digit found in string, expected "
       "phys:CODE physical keycode string, got: phys:Foo"},
      {"F", R"(Either { physical: Physical(F), mapped: Char('F'), original: "F" })", "Char('F')",
       "Physical(F)", "F"},
      {"Tab", R"(Either { physical: Physical(Tab), mapped: Char('\t'), original: "Tab" })",
       "Char('\\t')", "Physical(Tab)", "Tab"},
      {"tab",
       "invalid keycode tab: invalid KeyCode string tab, expected phys:CODE physical keycode "
       "string, got: phys:tab"},
      {"DownArrow",
       R"(Either { physical: Physical(DownArrow), mapped: DownArrow, original: "DownArrow" })",
       "DownArrow", "Physical(DownArrow)", "DownArrow"},
      // A character without a key position has only the mapped reading and
      // keeps it under Physical.
      {"\xC3\xA9", "KeyCode(Char('\xC3\xA9'))", "Char('\xC3\xA9')", "Char('\xC3\xA9')",
       "mapped:\xC3\xA9"},
      {"Numpad7", "KeyCode(Numpad(7))", "Numpad(7)", "Physical(Keypad7)", "Numpad7"},
      {"Numpad10",
       "invalid keycode Numpad10: Numpad numbers must be in range 0-9, expected phys:CODE "
       "physical keycode string, got: phys:Numpad10"},
      {"",
       "invalid keycode : invalid KeyCode string , expected phys:CODE physical keycode "
       "string, got: phys:"},
  };
  for (const KeyTextCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto key = ConfiguredKeyCode::from_config_str(c.text);
    if (!key) {
      EXPECT_EQ(key.error().to_string(), c.parsed);
      EXPECT_TRUE(c.written.empty()) << "expected to parse";
      continue;
    }
    EXPECT_EQ(dynamic_value::debug_text(*key), c.parsed);
    EXPECT_EQ(dynamic_value::debug_text(resolve_config_key_code(*key, KeyMapPreference::Mapped)),
              c.mapped);
    EXPECT_EQ(dynamic_value::debug_text(resolve_config_key_code(*key, KeyMapPreference::Physical)),
              c.physical);
    const Value written = key->to_dynamic();
    ASSERT_NE(written.as_string(), nullptr);
    EXPECT_EQ(*written.as_string(), c.written);
    // The owned-text entry point reads the same.
    auto owned = ConfiguredKeyCode::from_config_str(std::string(c.text));
    ASSERT_TRUE(owned);
    EXPECT_EQ(*owned, *key);
  }
}

TEST(ConfiguredKeyCode, WrittenFormsReadBack) {
  for (std::string_view text : {"a", "mapped:a", "raw:+65", "5", "F21", "Tab", "DownArrow"}) {
    SCOPED_TRACE(text);
    auto key = ConfiguredKeyCode::from_config_str(text);
    ASSERT_TRUE(key);
    auto back = ConfiguredKeyCode::from_dynamic(key->to_dynamic(), {});
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *key);
  }
  // The one form that does not come back as it was: the bare name of a
  // physical key is read both ways.
  auto phys = ConfiguredKeyCode::from_config_str("phys:A");
  ASSERT_TRUE(phys);
  auto back = ConfiguredKeyCode::from_dynamic(phys->to_dynamic(), {});
  ASSERT_TRUE(back);
  ASSERT_NE(back->either(), nullptr);
  EXPECT_EQ(resolve_config_key_code(*back, KeyMapPreference::Mapped),
            input_types::KeyCode::Char(U'A'));
}

TEST(ConfiguredKeyCode, KeyNoActionConversion) {
  struct Case {
    Value input;
    std::string_view expected;
  };
  const Case cases[] = {
      {Value(Object{{"key", "a"}, {"mods", "CTRL|SHIFT"}}),
       R"(KeyNoAction { key: Either { physical: Physical(A), mapped: Char('a'), original: "a" }, mods: SHIFT | CTRL })"},
      {Value(Object{{"key", "mapped:x"}}), "KeyNoAction { key: KeyCode(Char('x')), mods: NONE }"},
      {Value(Object{{"mods", "CTRL"}}),
       "Error processing KeyNoAction::key: missing field `key`.\n{\n    \"mods\": \"CTRL\",\n}"},
      {Value(Object{{"key", 5}}),
       "Error processing KeyNoAction::key: Cannot convert `I64` to `String`.\n{\n    \"key\": "
       "5,\n}"},
      {Value(Object{{"key", "Xyz"}}),
       "Error processing KeyNoAction::key: invalid keycode Xyz: invalid KeyCode string Xyz, "
       "expected phys:CODE physical keycode string, got: phys:Xyz.\n{\n    \"key\": \"Xyz\",\n}"},
      {Value(Object{{"key", "a"}, {"mods", "CTRL|Hyper"}}),
       "Error processing KeyNoAction::mods: invalid modifier name Hyper in CTRL|Hyper.\n{\n    "
       "\"key\": \"a\",\n    \"mods\": \"CTRL|Hyper\",\n}"},
      {Value("a"), "Cannot convert `String` to `KeyNoAction`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conversion_text<KeyNoAction>(c.input), c.expected);
  }
  auto key = dynamic_value::from_dynamic<KeyNoAction>(Value(Object{{"key", "raw:65"}}));
  ASSERT_TRUE(key);
  EXPECT_TRUE(dynamic_value::same_content(dynamic_value::to_dynamic(*key),
                                          Value(Object{{"key", "raw:65"}, {"mods", "NONE"}})));
  EXPECT_EQ(dynamic_value::from_dynamic<KeyNoAction>(dynamic_value::to_dynamic(*key)), key);
}

TEST(ConfiguredKeyCode, KeyMapPreference) {
  EXPECT_EQ(conversion_text<KeyMapPreference>(Value("Physical")), "Physical");
  EXPECT_EQ(conversion_text<KeyMapPreference>(Value("Mapped")), "Mapped");
  EXPECT_EQ(conversion_text<KeyMapPreference>(Value("mapped")),
            "`mapped` is not a valid KeyMapPreference variant. Did you mean `Mapped`? The other "
            "option is `Physical`");
  EXPECT_TRUE(dynamic_value::same_content(dynamic_value::to_dynamic(KeyMapPreference::Mapped),
                                          Value("Mapped")));
}

}  // namespace
}  // namespace config
