// The binding tables of whole configurations (tests/data/binding-tables.toml),
// compared entry by entry in both directions: an entry the file lists and
// the tables lack fails, and so does one the tables hold and the file does
// not list.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "config/schema/config.h"
#include "dynamic-value/debug-text.h"
#include "startup-env/toml-to-dynamic.h"

namespace config {
namespace {

using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Value;
using input_types::KeyCode;

using Entries = std::multiset<std::string>;

// With both policies at Reject, a field that either policy objects to makes from_dynamic fail, and
// the test stops there with its error text.
constexpr ConversionOptions kStrict{FieldPolicy::Reject, FieldPolicy::Reject};

// Physical keys get a prefix: the bare names would read like the named keys.
std::string key_text(const KeyCode& key) {
  return key.is(KeyCode::Kind::Physical) ? "phys:" + key.to_string() : key.to_string();
}

// Each binding becomes one line, "<table> | <key> | <modifiers> => <action>". The table name comes
// first so that the same key bound in two tables gives two different entries in the shared
// multiset.
void add_table(Entries& out, const std::string& table_name, const KeyTable& table) {
  for (const auto& [press, entry] : table) {
    out.insert(table_name + " | " + key_text(press.first) + " | " + press.second.to_string() +
               " => " + entry.action.debug_text());
  }
}

Entries key_entries(const KeyTables& tables) {
  Entries out;
  add_table(out, "keys", tables.default_table);
  for (const auto& [name, table] : tables.by_name) add_table(out, "key_tables." + name, table);
  return out;
}

Entries mouse_entries(const MouseBindingMap& map) {
  Entries out;
  for (const auto& [gesture, action] : map) {
    out.insert(dynamic_value::debug_text(gesture.first) + " | " +
               dynamic_value::debug_text(gesture.second) + " => " + action.debug_text());
  }
  return out;
}

// A named table without bindings adds no line to key_entries, so only this comparison of names can
// notice that it is lacking or extra.
Entries names_of(const KeyTables& tables) {
  Entries out;
  for (const auto& [name, table] : tables.by_name) out.insert(name);
  return out;
}

Entries listed(const toml::table& row, std::string_view field) {
  Entries out;
  const toml::array* items = row[field].as_array();
  // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function must
  // return one. The empty result then makes the comparison report what the tables hold as extra.
  EXPECT_NE(items, nullptr) << field;
  if (items == nullptr) return out;
  for (const toml::node& item : *items) out.insert(std::string(*item.value<std::string_view>()));
  return out;
}

// Every difference on its own line, so that a failure names the entries.
std::string differences(const Entries& expected, const Entries& actual) {
  std::string out;
  // Counts are compared, not mere presence, so a duplicate matters. The loop visits each copy:
  // with an entry expected twice and found once, 2 > 1 holds on both visits and the "missing" line
  // appears twice.
  for (const std::string& entry : expected) {
    if (expected.count(entry) > actual.count(entry)) out += "missing: " + entry + "\n";
  }
  for (const std::string& entry : actual) {
    if (actual.count(entry) > expected.count(entry)) out += "extra:   " + entry + "\n";
  }
  return out;
}

TEST(BindingTables, EveryEntryOfEachConfigurationAsTheDataFileLists) {
  const toml::table file =
      toml::parse_file(std::string(TONDREL_TEST_DATA_DIR) + "/binding-tables.toml");
  const toml::array* cases = file["case"].as_array();
  ASSERT_NE(cases, nullptr);
  // The loop below checks nothing when the list is empty, so a data file that lost its cases has
  // to fail here.
  ASSERT_GE(cases->size(), 2u);
  for (const toml::node& node : *cases) {
    const toml::table& row = *node.as_table();
    SCOPED_TRACE(*row["name"].value<std::string_view>());
    const Value given = startup_env::toml_value_to_dynamic(*row.get("config"));
    // One mouse list serves both key preferences: the expected mouse bindings are the same
    // whichever is set.
    const Entries mouse = listed(row, "mouse");
    const std::pair<KeyMapPreference, std::string_view> preferences[] = {
        {KeyMapPreference::Mapped, "mapped"}, {KeyMapPreference::Physical, "physical"}};
    for (const auto& [preference, field] : preferences) {
      SCOPED_TRACE(field);
      auto config = Config::from_dynamic(given, kStrict);
      ASSERT_TRUE(config) << config.error().to_string();
      // Set after the conversion, so it replaces whatever preference the row's configuration gave.
      // The configuration is converted anew on each pass, and nothing carries over from the
      // previous preference.
      config->key_map_preference = preference;
      const KeyTables tables = config->key_bindings();
      // Comparing the text of the differences with "" makes a failure print just the entries that
      // differ, not both full sets.
      EXPECT_EQ(differences(listed(row, field), key_entries(tables)), "");
      EXPECT_EQ(differences(listed(row, "named_tables"), names_of(tables)), "");
      EXPECT_EQ(differences(mouse, mouse_entries(config->mouse_binding_map())), "");
    }
  }
}

}  // namespace
}  // namespace config
