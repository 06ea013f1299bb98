// The option catalogue, one row per option in table order with its default
// (tests/data/catalogue-defaults.toml), against the default configuration:
// the names and their order, each typed field, and each field's dynamic
// form.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "config/schema/config.h"
#include "dynamic-value/value.h"
#include "startup-env/toml-to-dynamic.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;

// Deprecated options are defaults too.
constexpr ConversionOptions kStrictKeepDeprecated{FieldPolicy::Reject, FieldPolicy::Ignore};

struct Row {
  std::string name;
  Value default_value;  // Null: none
  Value written;        // the dynamic form of the default
};

std::vector<Row> catalogue() {
  const toml::table file =
      toml::parse_file(std::string(TONDREL_TEST_DATA_DIR) + "/catalogue-defaults.toml");
  std::vector<Row> rows;
  for (const toml::node& node : *file["option"].as_array()) {
    const toml::table& row = *node.as_table();
    const toml::node* value = row.get("default");
    const toml::node* written = row.get("written");
    Value default_value = value ? startup_env::toml_value_to_dynamic(*value) : Value();
    Value written_value = written ? startup_env::toml_value_to_dynamic(*written) : default_value;
    rows.push_back({std::string(*row["name"].value<std::string_view>()), std::move(default_value),
                    std::move(written_value)});
  }
  return rows;
}

// The form a TOML file can hold and that does not depend on the number
// types: entries holding Null dropped (TOML has no null), integers as
// signed, floats at single precision (the 32-bit options).
Value comparable(const Value& value) {
  if (const std::uint64_t* u = value.as_u64()) return Value(static_cast<std::int64_t>(*u));
  if (const double* f = value.as_f64()) return Value(static_cast<double>(static_cast<float>(*f)));
  if (const Array* array = value.as_array()) {
    Array out;
    for (const Value& item : array->inner) out.inner.push_back(comparable(item));
    return Value(std::move(out));
  }
  if (const Object* object = value.as_object()) {
    Object out;
    for (const auto& [key, item] : *object) {
      if (!item.is_null()) out.insert(key, comparable(item));
    }
    return Value(std::move(out));
  }
  return value;
}

TEST(Catalogue, EveryOptionInOrderWithItsDefault) {
  const std::vector<Row> rows = catalogue();
  const Config defaults = Config::default_config();
  const Value written = defaults.to_dynamic();

  ASSERT_EQ(rows.size(), 220u);
  ASSERT_EQ(Config::option_names().size(), rows.size());
  Object every_default;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(std::to_string(i + 1) + " " + row.name);
    EXPECT_EQ(Config::option_names()[i], row.name);

    // The field: the row's default, given as the option, changes nothing.
    auto one = Config::from_dynamic(Value(Object{{Value(row.name), row.default_value}}),
                                    kStrictKeepDeprecated);
    ASSERT_TRUE(one) << one.error().to_string();
    EXPECT_TRUE(*one == defaults) << row.default_value.debug_string();

    // Its dynamic form.
    const Value* field = written.as_object()->get_by_str(row.name);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(dynamic_value::same_content(comparable(*field), comparable(row.written)))
        << "written: " << field->debug_string() << "\nexpected: " << row.written.debug_string();
    every_default.insert(Value(row.name), row.default_value);
  }
  EXPECT_EQ(written.as_object()->size(), rows.size());

  // All rows at once give the default configuration too.
  auto all = Config::from_dynamic(Value(std::move(every_default)), kStrictKeepDeprecated);
  ASSERT_TRUE(all) << all.error().to_string();
  EXPECT_TRUE(*all == defaults);
  EXPECT_TRUE(Config{} == defaults);
}

}  // namespace
}  // namespace config
