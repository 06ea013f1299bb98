/*
 * Builds a tree of toml++ nodes from a dynamic value by recursion: convert picks the node for a
 * value's kind, and the array and object helpers call it again for what they hold. The first
 * failure ends the whole conversion, so a partly built tree is never returned. Depth is counted in
 * convert alone, so nested containers have to go through it.
 */
#include "config/appearance/toml-from-dynamic.h"

#include <limits>
#include <string>

#include "dynamic-value/convert.h"
#include "dynamic-value/number-text.h"

namespace config {

namespace {

using dynamic_value::Value;
using NodeResult = errors::Result<std::unique_ptr<toml::node>>;

// Different keys can share a text: the float 2.0, the integer 2 and the string "2" all give "2".
errors::Result<std::string> key_text(const Value& key) {
  if (const std::string* text = key.as_string()) return *text;
  if (const std::uint64_t* n = key.as_u64()) return std::to_string(*n);
  if (const std::int64_t* n = key.as_i64()) return std::to_string(*n);
  if (const double* d = key.as_f64()) return dynamic_value::format_decimal(*d);
  return errors::failf("toml keys must be strings {}", key.debug_string());
}

NodeResult convert(const Value& value);

NodeResult convert_array(const dynamic_value::Array& array) {
  auto out = std::make_unique<toml::array>();
  out->reserve(array.inner.size());
  for (const Value& element : array.inner) {
    auto node = convert(element);
    if (!node) return std::unexpected(std::move(node.error()));
    out->push_back(std::move(**node));
  }
  return out;
}

NodeResult convert_object(const dynamic_value::Object& object) {
  auto out = std::make_unique<toml::table>();
  for (const auto& [key, value] : object) {
    auto text = key_text(key);
    // The key is checked before Null values are skipped, so an unusable key fails even if its
    // entry would be left out.
    if (!text) return std::unexpected(std::move(text.error()));
    if (value.is_null()) continue;
    auto node = convert(value);
    if (!node) return std::unexpected(std::move(node.error()));
    // Assigning rather than inserting lets the later of two keys with the same text win; a plain
    // insert would keep the first.
    out->insert_or_assign(std::move(*text), std::move(**node));
  }
  return out;
}

NodeResult convert(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null:
      return errors::fail("cannot map Null to toml");
    case Value::Kind::Bool:
      return std::make_unique<toml::value<bool>>(*value.as_bool());
    case Value::Kind::String:
      return std::make_unique<toml::value<std::string>>(*value.as_string());
    case Value::Kind::I64:
      return std::make_unique<toml::value<std::int64_t>>(*value.as_i64());
    case Value::Kind::F64:
      return std::make_unique<toml::value<double>>(*value.as_f64());
    case Value::Kind::U64: {
      const std::uint64_t n = *value.as_u64();
      // TOML integers are read here as signed 64-bit values. The check is made while the number is
      // still unsigned, since 9223372036854775808 would turn negative in the cast.
      if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return errors::fail("number too large to fit in target type");
      }
      return std::make_unique<toml::value<std::int64_t>>(static_cast<std::int64_t>(n));
    }
    case Value::Kind::Array:
    case Value::Kind::Object: {
      // The guard must stay alive during the recursive call in the return below, so that each open
      // container counts as one level. Plain values take no level.
      dynamic_value::NestingGuard guard;
      if (guard.exceeded()) return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
      return value.as_array() ? convert_array(*value.as_array())
                              : convert_object(*value.as_object());
    }
  }
  return errors::fail("cannot map Null to toml");
}

}  // namespace

errors::Result<std::unique_ptr<toml::node>> toml_value_from_dynamic(const Value& value) {
  return convert(value);
}

}  // namespace config
