// JsonValue to a toml++ document, written by the program's TOML writer.

#include "lua-api/serialization/toml-writer.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "dynamic-value/value.h"

namespace lua_api::serialization {

namespace {

// Rebuilds a JsonValue tree as a toml++ tree by recursion, then hands it to the program's writer,
// which makes the text. document() admits only an object at the top, fill() walks one object or
// array, and add() converts one element, going back to fill() for a container. They share the path
// of the current element, used in error messages, and a count of the open containers. The first
// error ends the whole conversion, and write_toml makes a new ToToml for each call.
class ToToml {
 public:
  errors::Result<toml::table> document(const JsonValue& value) {
    if (!value.is_object()) {
      return errors::failf("a TOML document must be a table, not {}", value.type_name());
    }
    toml::table table;
    if (auto filled = fill(table, value); !filled) return std::unexpected(filled.error());
    return table;
  }

 private:
  // The message is built while the failing element is still on the path, so fill() can shorten the
  // path as soon as add() returns.
  std::string where() const { return path_.empty() ? std::string("the top level") : path_; }

  errors::Result<void> fill(toml::table& table, const JsonValue& object) {
    // Tested before the increment, so the top table counts as the first level and exactly
    // kMaxNestingDepth containers can be open at once.
    if (depth_ >= dynamic_value::kMaxNestingDepth) {
      return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
    }
    ++depth_;
    for (const auto& [key, element] : object.items()) {
      const std::size_t mark = path_.size();
      // The path grows in place and is cut back to the mark after each element. For {"a": {"b":
      // [1, null]}} it goes "a", "a.b", "a.b[0]", "a.b[1]", and the null is reported at a.b[1].
      path_ += path_.empty() ? key : "." + key;
      // The callback is generic because add() passes a different C++ type for each kind of value;
      // only the callback knows whether the node goes under a key or to the end of an array.
      auto added = add(element, [&](auto&& node) {
        table.insert_or_assign(key, std::forward<decltype(node)>(node));
      });
      path_.resize(mark);
      if (!added) return added;
    }
    --depth_;
    return {};
  }

  errors::Result<void> fill(toml::array& array, const JsonValue& elements) {
    if (depth_ >= dynamic_value::kMaxNestingDepth) {
      return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
    }
    ++depth_;
    std::size_t index = 0;
    for (const JsonValue& element : elements) {
      const std::size_t mark = path_.size();
      path_ += fmt::format("[{}]", index++);
      auto added =
          add(element, [&](auto&& node) { array.push_back(std::forward<decltype(node)>(node)); });
      path_.resize(mark);
      if (!added) return added;
    }
    --depth_;
    return {};
  }

  template <class Put>
  errors::Result<void> add(const JsonValue& value, Put&& put) {
    using Type = JsonValue::value_t;
    switch (value.type()) {
      case Type::boolean:
        put(value.get<bool>());
        return {};
      case Type::number_integer:
        put(value.get<std::int64_t>());
        return {};
      case Type::number_unsigned: {
        const std::uint64_t n = value.get<std::uint64_t>();
        // TOML integers are signed 64-bit here: 9223372036854775807 passes, while
        // 9223372036854775808 would turn negative in the cast below and is refused.
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          return errors::failf("TOML cannot hold the integer {} (at {})", n, where());
        }
        put(static_cast<std::int64_t>(n));
        return {};
      }
      case Type::number_float:
        put(value.get<double>());
        return {};
      case Type::string:
        put(value.get<std::string>());
        return {};
      case Type::array: {
        toml::array array;
        if (auto filled = fill(array, value); !filled) return filled;
        put(std::move(array));
        return {};
      }
      case Type::object: {
        toml::table table;
        if (auto filled = fill(table, value); !filled) return filled;
        put(std::move(table));
        return {};
      }
      case Type::null:
      case Type::discarded:
      case Type::binary:
        break;
    }
    return errors::failf("TOML cannot hold null (at {})", where());
  }

  std::string path_;
  std::size_t depth_ = 0;
};

}  // namespace

errors::Result<std::string> write_toml(const JsonValue& value, config::TomlArrayLayout layout) {
  auto document = ToToml().document(value);
  if (!document) return std::unexpected(std::move(document.error()));
  return config::write_toml_text(*document, layout);
}

}  // namespace lua_api::serialization
