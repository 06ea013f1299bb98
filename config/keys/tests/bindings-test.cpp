#include <fmt/format.h>
#include <gtest/gtest.h>

#include "config/keys/key-binding.h"
#include "config/keys/mouse-binding.h"
#include "config/types/tests/conversion-text.h"
#include "dynamic-value/debug-text.h"

namespace config {
namespace {

using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

const ConversionOptions kStrict{FieldPolicy::Reject, FieldPolicy::Warn};

struct Case {
  std::string result;
  std::string_view expected;
};

Value down(std::uint64_t streak, Value button) {
  return Value(Object{{"Down", Object{{"streak", streak}, {"button", std::move(button)}}}});
}

TEST(KeyBinding, Conversion) {
  const Case cases[] = {
      // Unknown keys are ignored even when the caller rejects them.
      {conversion_text<Key>(
           Value(Object{{"key", "a"}, {"mods", "CTRL"}, {"action", "Nop"}, {"extra", 1}}), kStrict),
       "Key { key: KeyNoAction { key: Either { physical: Physical(A), mapped: Char('a'), "
       "original: \"a\" }, mods: CTRL }, action: Nop }"},
      // ... also inside the action it holds.
      {conversion_text<Key>(Value(Object{{"key", "mapped:b"},
                                         {"action", Object{{"SplitPane", Object{{"direction", "Up"},
                                                                                {"bogus", 1}}}}}}),
                            kStrict),
       "Key { key: KeyNoAction { key: KeyCode(Char('b')), mods: NONE }, action: "
       "SplitPane(SplitPane { direction: Up, size: Percent(50), command: SpawnCommand "
       "domain=CurrentPaneDomain, top_level: false }) }"},
      {conversion_text<Key>(Value(Object{{"key", "a"}})),
       "Error processing Key::action: missing field `action`.\n{\n    \"key\": \"a\",\n}"},
      // Key-text errors nest under both records' `key`.
      {conversion_text<Key>(Value(Object{{"key", "Xyz"}, {"action", "Nop"}})),
       "Error processing key.key (types: Key, KeyNoAction) invalid keycode Xyz: invalid KeyCode "
       "string Xyz, expected phys:CODE physical keycode string, got: phys:Xyz.\n{\n    "
       "\"action\": \"Nop\",\n    \"key\": \"Xyz\",\n}"},
      {conversion_text<Key>(Value(Object{{"action", "Nop"}})),
       "Error processing key.key (types: Key, KeyNoAction) missing field `key`.\n{\n    "
       "\"action\": \"Nop\",\n}"},
      {conversion_text<Key>(Value(Object{{"key", "a"}, {"mods", "CTRL|ctrl"}, {"action", "Nop"}})),
       "Error processing key.mods (types: Key, KeyNoAction) invalid modifier name ctrl in "
       "CTRL|ctrl.\n{\n    \"action\": \"Nop\",\n    \"key\": \"a\",\n    \"mods\": "
       "\"CTRL|ctrl\",\n}"},
      {conversion_text<Key>(Value(Object{{"key", "a"}, {"action", "nop"}})),
       "Error processing Key::action: `nop` is not a valid KeyAssignment variant.  There are too "
       "many alternatives to list here; consult the documentation in docs/configuration.md "
       "(installed in share/doc/tondrel-tty/).\n{\n    \"action\": "
       "\"nop\",\n    \"key\": \"a\",\n}"},
      {conversion_text<Key>(Value("a")), "Cannot convert `String` to `Key`"},
      {conversion_text<LeaderKey>(Value(Object{{"key", "b"}, {"mods", "CTRL"}})),
       "LeaderKey { key: KeyNoAction { key: Either { physical: Physical(B), mapped: Char('b'), "
       "original: \"b\" }, mods: CTRL }, timeout_milliseconds: 1000 }"},
      {conversion_text<LeaderKey>(Value(Object{{"key", "b"}, {"timeout_milliseconds", -1}})),
       "Error processing LeaderKey::timeout_milliseconds: number too small to fit in target "
       "type.\n{\n    \"key\": \"b\",\n    \"timeout_milliseconds\": -1,\n}"},
      {conversion_text<LeaderKey>(Value(Object{{"mods", "CTRL"}})),
       "Error processing key.key (types: LeaderKey, KeyNoAction) missing field `key`.\n{\n    "
       "\"mods\": \"CTRL\",\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);

  auto [key, warnings] = dynamic_value::capture_conversion_warnings([] {
    return Key::from_dynamic(Value(Object{{"key", "a"}, {"action", "Nop"}, {"extra", 1}}), {});
  });
  EXPECT_TRUE(key);
  EXPECT_TRUE(warnings.empty());
}

TEST(KeyBinding, WrittenFormsAndEquality) {
  auto key = Key::from_dynamic(
      Value(Object{
          {"key", "Tab"}, {"mods", "SHIFT|CTRL"}, {"action", Object{{"ActivateTabRelative", -1}}}}),
      {});
  ASSERT_TRUE(key);
  EXPECT_TRUE(dynamic_value::same_content(
      key->to_dynamic(), Value(Object{{"key", "Tab"},
                                      {"mods", "SHIFT|CTRL"},
                                      {"action", Object{{"ActivateTabRelative", -1}}}})));
  auto back = Key::from_dynamic(key->to_dynamic(), {});
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *key);

  // Bindings compare by key, modifiers and action.
  auto other_mods = Key::from_dynamic(
      Value(Object{
          {"key", "Tab"}, {"mods", "CTRL"}, {"action", Object{{"ActivateTabRelative", -1}}}}),
      {});
  ASSERT_TRUE(other_mods);
  EXPECT_NE(*other_mods, *key);

  auto leader = LeaderKey::from_dynamic(Value(Object{{"key", "a"}, {"mods", "CTRL"}}), {});
  ASSERT_TRUE(leader);
  EXPECT_EQ(leader->timeout_milliseconds, 1000u);
  EXPECT_TRUE(dynamic_value::same_content(
      leader->to_dynamic(),
      Value(
          Object{{"key", "a"}, {"mods", "CTRL"}, {"timeout_milliseconds", std::uint64_t{1000}}})));
  auto leader_back = LeaderKey::from_dynamic(leader->to_dynamic(), {});
  ASSERT_TRUE(leader_back);
  EXPECT_EQ(*leader_back, *leader);
  // A binding that names the leader as a modifier.
  auto with_leader = Key::from_dynamic(
      Value(Object{{"key", "|"}, {"mods", "LEADER|SHIFT"}, {"action", "Nop"}}), {});
  ASSERT_TRUE(with_leader);
  EXPECT_EQ(with_leader->key.mods, input_types::Modifiers::LEADER | input_types::Modifiers::SHIFT);
}

TEST(MouseBinding, Conversion) {
  const Case cases[] = {
      {conversion_text<Mouse>(Value(Object{{"event", down(1, "Left")}, {"action", "Nop"}})),
       "Mouse { event: Down { streak: 1, button: Left }, mods: MouseEventTriggerMods { mods: "
       "NONE, mouse_reporting: false, alt_screen: Any }, action: Nop }"},
      {conversion_text<Mouse>(
           Value(Object{
               {"event", Object{{"Up", Object{{"streak", 3}, {"button", Object{{"WheelUp", 1}}}}}}},
               {"mods", "ALT"},
               {"mouse_reporting", true},
               {"alt_screen", false},
               {"action", "Nop"},
               {"extra", 1}}),
           kStrict),
       "Mouse { event: Up { streak: 3, button: WheelUp(1) }, mods: MouseEventTriggerMods { mods: "
       "ALT, mouse_reporting: true, alt_screen: False }, action: Nop }"},
      {conversion_text<Mouse>(
           Value(Object{{"event", down(1, "Left")}, {"alt_screen", "any"}, {"action", "Nop"}})),
       // The binding's table takes more than ten lines: no dump.
       "Error processing mods.alt_screen (types: Mouse, MouseEventTriggerMods) must be either "
       "true, false or 'Any'"},
      {conversion_text<Mouse>(
           Value(Object{{"event", Object{{"Down", Object{{"streak", 1}}}}}, {"action", "Nop"}})),
       "Error processing event.button (types: Mouse, Down) missing field `button`.\n{\n    "
       "\"streak\": 1,\n}"},
      {conversion_text<Mouse>(Value(Object{{"event", "Down"}, {"action", "Nop"}})),
       "Error processing Mouse::event: `Down` is not a valid MouseEventTrigger variant. Did you "
       "mean `Down`? The other option is `Drag`, `Up`.\n{\n    \"action\": \"Nop\",\n    "
       "\"event\": \"Down\",\n}"},
      {conversion_text<Mouse>(Value(Object{{"action", "Nop"}})),
       "Error processing Mouse::event: missing field `event`.\n{\n    \"action\": \"Nop\",\n}"},
      {conversion_text<Mouse>(Value(Object{{"event", down(1, "Left")}})),
       "Error processing Mouse::action: missing field `action`.\n{\n    \"event\": {\n        "
       "\"Down\": {\n            \"button\": \"Left\",\n            \"streak\": 1,\n        },\n "
       "   },\n}"},
      {conversion_text<Mouse>(
           Value(Object{{"event", down(1, "Left")}, {"mods", 4}, {"action", "Nop"}})),
       "Error processing mods.mods (types: Mouse, MouseEventTriggerMods) Cannot convert `I64` to "
       "`String`"},
      {conversion_text<MouseEventTriggerMods>(Value(Object{{"alt_screen", true}, {"x", 1}}),
                                              kStrict),
       "`x` is not a valid MouseEventTriggerMods field. Possible alternatives are `alt_screen`, "
       "`mods`, `mouse_reporting`"},
      {conversion_text<MouseEventTrigger>(
           Value(Object{{"Drag", Object{{"streak", 1}, {"button", "Wheel"}}}})),
       "Error processing Drag::button: `Wheel` is not a valid MouseButton variant. Did you mean "
       "one of `WheelUp`, `WheelDown`, `WheelLeft`, `WheelRight`? Other alternatives are "
       "`Left`, `Middle`, `None`, `Right`.\n{\n    \"button\": \"Wheel\",\n    \"streak\": 1,\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(MouseBinding, WrittenFormsAndStreaks) {
  auto mouse =
      Mouse::from_dynamic(Value(Object{{"event", down(2, "Left")}, {"action", "Nop"}}), {});
  ASSERT_TRUE(mouse);
  EXPECT_TRUE(dynamic_value::same_content(
      mouse->to_dynamic(),
      Value(Object{
          {"event", Object{{"Down", Object{{"streak", std::uint64_t{2}}, {"button", "Left"}}}}},
          {"mods", "NONE"},
          {"mouse_reporting", false},
          {"alt_screen", "Any"},
          {"action", "Nop"}})));
  auto back = Mouse::from_dynamic(mouse->to_dynamic(), {});
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *mouse);

  // The whole trigger takes part in equality: the click count, the button
  // and a wheel's amount.
  auto with = [](Value event, std::string_view mods = "NONE") {
    auto m = Mouse::from_dynamic(
        Value(Object{{"event", std::move(event)}, {"mods", Value(mods)}, {"action", "Nop"}}), {});
    EXPECT_TRUE(m);
    return *m;
  };
  const Mouse single = with(down(1, "Left"));
  EXPECT_EQ(with(down(1, "Left")), single);
  EXPECT_NE(with(down(2, "Left")), single);
  EXPECT_NE(with(down(1, "Right")), single);
  EXPECT_NE(with(down(1, "Left"), "CTRL"), single);
  EXPECT_NE(with(Value(Object{{"Up", Object{{"streak", 1}, {"button", "Left"}}}})), single);
  EXPECT_EQ(with(down(1, Value(Object{{"WheelUp", 1}}))),
            with(down(1, Value(Object{{"WheelUp", 1}}))));
  EXPECT_NE(with(down(1, Value(Object{{"WheelUp", 1}}))),
            with(down(1, Value(Object{{"WheelUp", 2}}))));

  for (const auto& [given, written] :
       {std::pair{Value(true), Value(true)}, std::pair{Value(false), Value(false)},
        std::pair{Value("Any"), Value("Any")}}) {
    auto mods = MouseEventTriggerMods::from_dynamic(Value(Object{{"alt_screen", given}}), {});
    ASSERT_TRUE(mods);
    EXPECT_TRUE(dynamic_value::same_content(
        *mods->to_dynamic().as_object()->get_by_str("alt_screen"), written));
  }
}

TEST(Bindings, LogFormsRedactSpawnEnvironments) {
  const Value action = Object{
      {"SpawnCommandInNewTab", Object{{"set_environment_variables", Object{{"TOKEN", "t0ken"}}}}}};
  auto key = Key::from_dynamic(Value(Object{{"key", "t"}, {"action", action}}), {});
  ASSERT_TRUE(key);
  EXPECT_NE(dynamic_value::debug_text(*key).find("TOKEN=t0ken"), std::string::npos);
  EXPECT_EQ(fmt::format("{}", *key).find("t0ken"), std::string::npos);
  auto mouse =
      Mouse::from_dynamic(Value(Object{{"event", down(1, "Left")}, {"action", action}}), {});
  ASSERT_TRUE(mouse);
  EXPECT_NE(fmt::format("{}", *mouse).find("TOKEN=<redacted>"), std::string::npos);
  // A failing binding's dump of its table is redacted as well.
  const std::string failed = conversion_text<Key>(Value(Object{{"key", 5}, {"action", action}}));
  EXPECT_EQ(failed.find("t0ken"), std::string::npos) << failed;
}

}  // namespace
}  // namespace config
