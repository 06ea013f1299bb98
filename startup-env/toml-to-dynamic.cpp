/*
 * Turns a parsed TOML tree into a dynamic value by recursion: scalars convert directly, while
 * arrays and tables convert their children first and then wrap them. Tables are walked twice, once
 * to settle whether the keys are numbers or strings and once to build the object.
 */
#include "startup-env/toml-to-dynamic.h"

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

namespace startup_env {
namespace {

// Uses the stream output of toml++, which writes dates and times in TOML notation.
template <class T>
std::string toml_text(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

// The sign is taken off first so that the loop sees digits only; "+-5" fails there. A minus is put
// back for std::from_chars, which accepts '-' but not '+', so "+7" is parsed as "7".
bool parse_integer_key(std::string_view key, std::int64_t& out) {
  std::string digits;
  if (!key.empty() && (key.front() == '+' || key.front() == '-')) {
    if (key.front() == '-') digits += '-';
    key.remove_prefix(1);
  }
  // Catches both an empty key and a lone sign.
  if (key.empty()) return false;
  for (char c : key) {
    if (c < '0' || c > '9') return false;
  }
  digits += key;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, out);
  // Digits alone do not ensure a fit: "9223372036854775808" is one past the largest value, so
  // std::from_chars reports an error and leaves `out` unchanged.
  return ec == std::errc() && ptr == end;
}

dynamic_value::Value toml_value_to_dynamic(const toml::node& node) {
  using dynamic_value::Value;
  switch (node.type()) {
    case toml::node_type::string:
      return Value(std::string(node.as_string()->get()));
    case toml::node_type::integer:
      return Value(static_cast<std::int64_t>(node.as_integer()->get()));
    case toml::node_type::floating_point:
      return Value(static_cast<double>(node.as_floating_point()->get()));
    case toml::node_type::boolean:
      return Value(static_cast<bool>(node.as_boolean()->get()));
    case toml::node_type::date:
      return Value(toml_text(node.as_date()->get()));
    case toml::node_type::time:
      return Value(toml_text(node.as_time()->get()));
    case toml::node_type::date_time:
      return Value(toml_text(node.as_date_time()->get()));
    case toml::node_type::array: {
      dynamic_value::Array array;
      const toml::array& items = *node.as_array();
      array.inner.reserve(items.size());
      for (const toml::node& item : items) array.inner.push_back(toml_value_to_dynamic(item));
      return Value(std::move(array));
    }
    case toml::node_type::table: {
      const toml::table& table = *node.as_table();
      // One key that is no number settles the whole table: with "16" and "name", the 16 read first
      // is dropped and both keys become strings.
      std::vector<std::int64_t> numbers;
      numbers.reserve(table.size());
      bool all_numbers = true;
      for (const auto& [key, value] : table) {
        std::int64_t number = 0;
        if (!parse_integer_key(key.str(), number)) {
          all_numbers = false;
          break;
        }
        numbers.push_back(number);
      }
      dynamic_value::Object object;
      std::size_t index = 0;
      // Visits the table in the same order as the first pass, which is what pairs numbers[index]
      // with its value.
      for (const auto& [key, value] : table) {
        Value converted = toml_value_to_dynamic(value);
        if (all_numbers) {
          object.insert(Value(numbers[index++]), std::move(converted));
        } else {
          object.insert(Value(std::string(key.str())), std::move(converted));
        }
      }
      return Value(std::move(object));
    }
    case toml::node_type::none:
      break;
  }
  // A node without a type becomes a default-constructed Value.
  return Value();
}

}  // namespace startup_env
