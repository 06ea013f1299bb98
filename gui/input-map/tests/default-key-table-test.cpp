// The default key table of a configuration without bindings, entry by entry
// against the list worked out by hand in data/default-key-table.toml; and
// the same defaults under the physical key map preference.

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "config/keys/configured-key-code.h"
#include "gui/input-map/input-map.h"
#include "gui/input-map/tests/toml-config.h"
#include "input-types/modifiers.h"
#include "startup-env/toml-to-dynamic.h"

namespace gui::input_map {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using testing::action;
using testing::toml_config;
using Entries = std::multiset<std::string>;

// Compares the default key table with an expected list by turning both into lines of text.
// entry_text formats a key, its modifiers and its action; table_entries applies it to a built
// table and add_expected to the rows of the data file, so both sides are spelled by the same code.
// differences then lists what is on one side only, and an empty result means agreement. The second
// test needs no data file and probes single presses under the physical preference.
std::string entry_text(const KeyCode& key, Modifiers mods, const config::KeyAssignment& action) {
  // The prefix keeps a physical key apart from a mapped key whose to_string text may be the same.
  const std::string key_text =
      key.is(KeyCode::Kind::Physical) ? "phys:" + key.to_string() : key.to_string();
  return key_text + " | " + mods.to_string() + " => " + action.debug_text();
}

Entries table_entries(const config::KeyTable& table) {
  Entries out;
  for (const auto& [press, entry] : table) {
    out.insert(entry_text(press.first, press.second, entry.action));
  }
  return out;
}

// The modifiers are parsed and printed again by entry_text, so their spelling in the data file
// need not match that of to_string. A failed ASSERT leaves only this function; the entry is then
// missing from the count checked by the caller.
void add_expected(Entries& out, std::string_view key, std::string_view mods,
                  const config::KeyAssignment& bound) {
  auto code = config::parse_prefixed_key_code(key);
  ASSERT_TRUE(code) << key << ": " << code.error().to_string();
  auto modifiers = Modifiers::parse(mods);
  ASSERT_TRUE(modifiers) << mods;
  out.insert(entry_text(*code, *modifiers, bound));
}

// Every difference on its own line, so that a failure names the entries.
std::string differences(const Entries& expected, const Entries& actual) {
  // Compares by membership, so a line that occurs twice on one side counts as present once.
  std::string out;
  for (const std::string& entry : expected) {
    if (!actual.contains(entry)) out += "missing: " + entry + "\n";
  }
  for (const std::string& entry : actual) {
    if (!expected.contains(entry)) out += "extra:   " + entry + "\n";
  }
  return out;
}

TEST(DefaultKeyTable, EveryEntryAsWorkedOutByHand) {
  const toml::table file = toml::parse_file(std::string(TONDREL_TEST_DATA_DIR) +
                                            "/input-map/tests/data/default-key-table.toml");
  Entries expected;
  for (const toml::node& node : *file["entry"].as_array()) {
    const toml::table& row = *node.as_table();
    const std::string_view key = *row["key"].value<std::string_view>();
    SCOPED_TRACE(key);
    auto bound = config::KeyAssignment::from_dynamic(
        startup_env::toml_value_to_dynamic(*row.get("action")), {});
    ASSERT_TRUE(bound) << bound.error().to_string();
    add_expected(expected, key, *row["mods"].value<std::string_view>(), *bound);
  }
  // Tab indices start at zero and follow the order of the rows: the first row activates tab 0, the
  // second tab 1.
  std::int64_t tab = 0;
  for (const toml::node& node : *file["tab"].as_array()) {
    const toml::table& row = *node.as_table();
    const std::string digit = "mapped:" + std::string(*row["digit"].value<std::string_view>());
    const std::string shifted = "mapped:" + std::string(*row["shifted"].value<std::string_view>());
    const config::KeyAssignment activate(config::KeyAssignment::Kind::ActivateTab, tab++);
    // Each row yields four presses. SHIFT is not folded into a digit, so the digit with SHIFT and
    // the shifted character, with or without SHIFT, are all separate entries.
    add_expected(expected, digit, "SUPER", activate);
    add_expected(expected, digit, "CTRL|SHIFT", activate);
    add_expected(expected, shifted, "CTRL|SHIFT", activate);
    add_expected(expected, shifted, "CTRL", activate);
  }
  // Guards the expected list, repeats included, before it is used to judge the table.
  ASSERT_EQ(expected.size(), 108u);

  const InputMap map(config::Config::default_config());
  EXPECT_EQ(differences(expected, table_entries(map.keys().default_table)), "");
}

TEST(DefaultKeyTable, PhysicalPreferenceBindsPositionsWithoutShiftedTwins) {
  // A letter and its capital are one position, so a SUPER letter gives two
  // entries instead of four, and SHIFT is never folded into a position.
  const InputMap map(toml_config(R"(key_map_preference = "Physical")"));
  const config::KeyTable& table = map.keys().default_table;
  const config::KeyAssignment new_tab = action(R"({SpawnTab = "CurrentPaneDomain"})");
  const KeyCode t = KeyCode::Physical(input_types::PhysKeyCode::T);
  // Presence is asserted first because at() throws for a missing press.
  ASSERT_TRUE(table.contains({t, Modifiers::SUPER}));
  EXPECT_EQ(table.at({t, Modifiers::SUPER}).action, new_tab);
  ASSERT_TRUE(table.contains({t, Modifiers::CTRL | Modifiers::SHIFT}));
  EXPECT_EQ(table.at({t, Modifiers::CTRL | Modifiers::SHIFT}).action, new_tab);
  // With mapped keys the capital alone stands for SHIFT, so 'T' with CTRL is bound. A position
  // cannot show that, and binding it with CTRL alone would also catch a plain CTRL+t.
  EXPECT_FALSE(table.contains({t, Modifiers::CTRL}));
  EXPECT_FALSE(table.contains({KeyCode::Char('T'), Modifiers::CTRL}));
  // Keys without a position stay mapped.
  EXPECT_TRUE(table.contains({KeyCode(KeyCode::Kind::Copy), Modifiers::NONE}));
}

}  // namespace
}  // namespace gui::input_map
