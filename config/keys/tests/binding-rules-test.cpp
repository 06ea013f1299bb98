// The rules by which bindings become table entries: which reading of a key
// the preference binds, SHIFT folded into letters, the last binding of a
// pair winning; and the leader, read by the preference but never folded.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/keys/binding-tables.h"
#include "dynamic-value/debug-text.h"

namespace config {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;
using input_types::KeyCode;
using Preference = KeyMapPreference;

struct Binding {
  const char* key;
  const char* mods;
  const char* event;  // the EmitEvent action's name
};

Key key_of(const Binding& binding) {
  auto key = Key::from_dynamic(Value(Object{{"key", binding.key},
                                            {"mods", binding.mods},
                                            {"action", Object{{"EmitEvent", binding.event}}}}),
                               {});
  EXPECT_TRUE(key) << key.error().to_string();
  return key ? *key : Key{};
}

std::string key_text(const KeyCode& key) {
  return key.is(KeyCode::Kind::Physical) ? "phys:" + key.to_string() : key.to_string();
}

std::string entry_text(const KeyPress& press) {
  return key_text(press.first) + " " + press.second.to_string();
}

TEST(BindingRules, ReadingFoldingAndLastWins) {
  struct Case {
    const char* what;
    Preference preference;
    std::vector<Binding> bindings;
    // "key mods event" per entry, sorted
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"bare letter with SHIFT, mapped: the upper-case letter without SHIFT",
       Preference::Mapped,
       {{"a", "SHIFT", "1"}},
       {"mapped:A NONE 1"}},
      {"bare letter with SHIFT, physical: the position with SHIFT kept",
       Preference::Physical,
       {{"a", "SHIFT", "1"}},
       {"phys:A SHIFT 1"}},
      {"SHIFT goes, the other modifiers stay",
       Preference::Mapped,
       {{"a", "CTRL|SHIFT|ALT", "1"}},
       {"mapped:A ALT|CTRL 1"}},
      {"upper-case letter with SHIFT, then without: one pair, the later wins",
       Preference::Mapped,
       {{"A", "SHIFT", "1"}, {"A", "NONE", "2"}},
       {"mapped:A NONE 2"}},
      {"the same two the other way round",
       Preference::Mapped,
       {{"A", "NONE", "2"}, {"A", "SHIFT", "1"}},
       {"mapped:A NONE 1"}},
      {"the same two under physical are two pairs",
       Preference::Physical,
       {{"A", "NONE", "2"}, {"A", "SHIFT", "1"}},
       {"phys:A NONE 2", "phys:A SHIFT 1"}},
      {"same key and modifiers twice: the second",
       Preference::Mapped,
       {{"x", "CTRL", "1"}, {"x", "CTRL", "2"}},
       {"mapped:x CTRL 2"}},
      {"same key, other modifiers: both",
       Preference::Mapped,
       {{"x", "CTRL", "1"}, {"x", "ALT", "2"}},
       {"mapped:x ALT 2", "mapped:x CTRL 1"}},
      {"explicitly mapped, physical preference: the position",
       Preference::Physical,
       {{"mapped:a", "NONE", "1"}},
       {"phys:A NONE 1"}},
      {"explicitly mapped with SHIFT, physical preference: not folded",
       Preference::Physical,
       {{"mapped:a", "SHIFT", "1"}},
       {"phys:A SHIFT 1"}},
      {"explicitly mapped without a position: as written",
       Preference::Physical,
       {{"mapped:ß", "NONE", "1"}},
       {"mapped:ß NONE 1"}},
      {"explicitly mapped, mapped preference: folded",
       Preference::Mapped,
       {{"mapped:a", "SHIFT", "1"}},
       {"mapped:A NONE 1"}},
      {"explicitly physical, mapped preference: stays physical, SHIFT kept",
       Preference::Mapped,
       {{"phys:A", "SHIFT", "1"}},
       {"phys:A SHIFT 1"}},
      {"raw code under both", Preference::Physical, {{"raw:38", "SHIFT", "1"}}, {"raw:38 SHIFT 1"}},
      {"shifted digit keeps SHIFT",
       Preference::Mapped,
       {{"mapped:1", "SHIFT", "1"}},
       {"mapped:1 SHIFT 1"}},
      {"shifted non-ASCII letter keeps SHIFT",
       Preference::Mapped,
       {{"mapped:é", "SHIFT", "1"}},
       {"mapped:é SHIFT 1"}},
      {"named key with SHIFT, mapped", Preference::Mapped, {{"F5", "SHIFT", "1"}}, {"F5 SHIFT 1"}},
      {"named key, physical", Preference::Physical, {{"F5", "SHIFT", "1"}}, {"phys:F5 SHIFT 1"}},
      {"folded pair met by a later plain one under mapped only",
       Preference::Mapped,
       {{"a", "SHIFT|CTRL", "1"}, {"A", "CTRL", "2"}, {"b", "NONE", "3"}},
       {"mapped:A CTRL 2", "mapped:b NONE 3"}},
      {"no bindings", Preference::Mapped, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Key> keys;
    for (const Binding& binding : c.bindings) keys.push_back(key_of(binding));
    const KeyTable table = build_key_table(keys, c.preference);
    std::vector<std::string> entries;
    for (const auto& [press, entry] : table) {
      const std::string* event = entry.action.get<std::string>();
      ASSERT_NE(event, nullptr);
      entries.push_back(entry_text(press) + " " + *event);
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, c.entries);
    // Each key on its own lands where the table put it.
    for (const Key& key : keys)
      EXPECT_TRUE(table.contains(binding_key_press(key.key, c.preference)));
  }
}

TEST(BindingRules, NamedTablesAreBuiltLikeTheDefaultOne) {
  const std::vector<Key> keys = {key_of({"a", "SHIFT", "default"})};
  const std::map<std::string, std::vector<Key>> named = {
      {"resize", {key_of({"a", "SHIFT", "1"}), key_of({"A", "NONE", "2"})}}, {"none", {}}};
  const KeyTables tables = build_key_tables(keys, named, Preference::Mapped);
  const KeyPress upper_a{KeyCode::Char('A'), input_types::Modifiers::NONE};
  ASSERT_EQ(tables.default_table.size(), 1u);
  EXPECT_EQ(tables.default_table.at(upper_a).action.debug_text(), "EmitEvent(\"default\")");
  ASSERT_EQ(tables.by_name.size(), 2u);
  ASSERT_EQ(tables.by_name.at("resize").size(), 1u);
  EXPECT_EQ(tables.by_name.at("resize").at(upper_a).action.debug_text(), "EmitEvent(\"2\")");
  EXPECT_TRUE(tables.by_name.at("none").empty());
}

TEST(BindingRules, TheLeaderIsReadByThePreferenceAndNotFolded) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    Value leader;
    Preference preference;
    std::string key;
    std::uint64_t timeout_ms;
  };
  const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
  const Case cases[] = {
      {"mapped keeps SHIFT on the lower-case letter",
       Value(Object{{"key", "a"}, {"mods", "CTRL|SHIFT"}}), Preference::Mapped,
       "mapped:a SHIFT|CTRL", 1000},
      {"physical binds the position", Value(Object{{"key", "a"}, {"mods", "CTRL|SHIFT"}}),
       Preference::Physical, "phys:A SHIFT|CTRL", 1000},
      {"explicitly mapped under physical", Value(Object{{"key", "mapped:b"}, {"mods", "CTRL"}}),
       Preference::Physical, "phys:B CTRL", 1000},
      {"its own timeout",
       Value(Object{{"key", "b"}, {"mods", "CTRL"}, {"timeout_milliseconds", 250}}),
       Preference::Mapped, "mapped:b CTRL", 250},
      // Past the range of a duration it would turn negative: the longest one instead.
      {"a timeout past the range of a duration",
       Value(Object{{"key", "b"}, {"mods", "CTRL"}, {"timeout_milliseconds", huge}}),
       Preference::Mapped, "mapped:b CTRL",
       static_cast<std::uint64_t>(std::numeric_limits<milliseconds::rep>::max())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto leader = LeaderKey::from_dynamic(c.leader, {});
    ASSERT_TRUE(leader) << leader.error().to_string();
    const LeaderBinding binding = resolve_leader(*leader, c.preference);
    EXPECT_EQ(entry_text({binding.key, binding.mods}), c.key);
    EXPECT_EQ(binding.timeout.count(), static_cast<milliseconds::rep>(c.timeout_ms));
    EXPECT_GT(binding.timeout.count(), 0);
  }
}

}  // namespace
}  // namespace config
