// The TOML reader over toml++. toml++ recurses once per table level while
// it parses and destroys a document, so a long dotted key would overflow
// the stack; a scan first bounds how deep the text can nest.

#include "lua-api/serialization/toml-reader.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "dynamic-value/value.h"

namespace lua_api::serialization {

namespace {

template <class T>
JsonValue date_time_value(const T& value) {
  std::ostringstream text;
  text << value;
  JsonValue object = JsonValue::object();
  object[std::string(kTomlDateTimeKey)] = text.str();
  return object;
}

errors::Result<JsonValue> to_json(const toml::node& node, std::size_t depth) {
  switch (node.type()) {
    case toml::node_type::string:
      return JsonValue(node.as_string()->get());
    case toml::node_type::integer: {
      const std::int64_t n = node.as_integer()->get();
      if (n < 0) return JsonValue(n);
      return JsonValue(static_cast<std::uint64_t>(n));
    }
    case toml::node_type::floating_point: {
      const double d = node.as_floating_point()->get();
      if (!std::isfinite(d)) return JsonValue();
      return JsonValue(d);
    }
    case toml::node_type::boolean:
      return JsonValue(node.as_boolean()->get());
    case toml::node_type::date:
      return date_time_value(node.as_date()->get());
    case toml::node_type::time:
      return date_time_value(node.as_time()->get());
    case toml::node_type::date_time:
      return date_time_value(node.as_date_time()->get());
    case toml::node_type::array:
    case toml::node_type::table:
      break;
    case toml::node_type::none:
      return JsonValue();
  }
  if (depth >= dynamic_value::kMaxNestingDepth) {
    return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
  }
  if (const toml::array* array = node.as_array()) {
    JsonValue out = JsonValue::array();
    for (const toml::node& element : *array) {
      auto converted = to_json(element, depth + 1);
      if (!converted) return converted;
      out.push_back(std::move(*converted));
    }
    return out;
  }
  JsonValue out = JsonValue::object();
  for (const auto& [key, element] : *node.as_table()) {
    auto converted = to_json(element, depth + 1);
    if (!converted) return converted;
    out[std::string(key.str())] = std::move(*converted);
  }
  return out;
}

// An upper bound of the table depth that `text` can reach: the dots of the
// section header, plus for every open array or inline table one level and
// the dots of the key it was assigned to, plus the dots of the current key.
class DepthScan {
 public:
  explicit DepthScan(std::string_view text) : text_(text) {}

  bool exceeds(std::size_t limit) {
    while (i_ < text_.size()) {
      const char c = text_[i_++];
      switch (c) {
        case '"':
        case '\'':
          skip_string(c);
          token_ = true;
          line_start_ = false;
          break;
        case '.':
          if (token_) ++run_;
          token_ = false;
          break;
        case ' ':
        case '\t':
        case '\r':
          break;
        case '#':
          while (i_ < text_.size() && text_[i_] != '\n') ++i_;
          break;
        case '\n':
          end_run();
          line_start_ = true;
          break;
        case '=':
          last_key_ = run_;
          end_run();
          break;
        case ',':
          end_run();
          break;
        case '[':
          if (opens_.empty() && line_start_) {
            in_header_ = true;
            end_run();
          } else {
            open();
          }
          line_start_ = false;
          break;
        case '{':
          open();
          break;
        case ']':
          if (in_header_) {
            header_ = run_ + 1;
            in_header_ = false;
          } else if (!opens_.empty()) {
            close();
          }
          end_run();
          break;
        case '}':
          if (!opens_.empty()) close();
          end_run();
          break;
        default:
          token_ = true;
          line_start_ = false;
          break;
      }
      const std::size_t depth = in_header_ ? run_ : header_ + nested_ + run_;
      if (depth > limit) return true;
    }
    return false;
  }

 private:
  void end_run() {
    run_ = 0;
    token_ = false;
  }

  void open() {
    opens_.push_back(last_key_ + 1);
    nested_ += last_key_ + 1;
    last_key_ = 0;
    end_run();
  }

  void close() {
    nested_ -= opens_.back();
    opens_.pop_back();
  }

  // From just after the opening quote to just after the closing one; a
  // one-line string also ends at the end of its line.
  void skip_string(char quote) {
    const bool multi_line =
        i_ + 1 < text_.size() && text_[i_] == quote && text_[i_ + 1] == quote;
    if (multi_line) i_ += 2;
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (c == '\\' && quote == '"') {
        i_ += 2;
        continue;
      }
      if (!multi_line && c == '\n') return;
      ++i_;
      if (c != quote) continue;
      if (!multi_line) return;
      if (i_ + 1 < text_.size() && text_[i_] == quote && text_[i_ + 1] == quote) {
        i_ += 2;
        // Up to two more quotes belong to the string's content.
        for (int extra = 0; extra < 2 && i_ < text_.size() && text_[i_] == quote; ++extra) ++i_;
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t i_ = 0;
  std::size_t run_ = 0;
  bool token_ = false;
  bool line_start_ = true;
  bool in_header_ = false;
  std::size_t header_ = 0;
  std::size_t last_key_ = 0;
  std::vector<std::size_t> opens_;
  std::size_t nested_ = 0;
};

}  // namespace

errors::Result<JsonValue> read_toml(std::string_view text) {
  if (DepthScan(text).exceeds(dynamic_value::kMaxNestingDepth)) {
    return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
  }
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error& error) {
    const toml::source_position where = error.source().begin;
    return errors::failf("{} (line {}, column {})", error.description(), where.line,
                         where.column);
  }
  return to_json(document, 0);
}

}  // namespace lua_api::serialization
