// The JSON reader: the library's strict parser feeding a builder that
// enforces the nesting budget, so no parse recurses or allocates past it.

#include "lua-api/serialization/json-reader.h"

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace lua_api::serialization {

namespace {

class Builder {
 public:
  using number_integer_t = JsonValue::number_integer_t;
  using number_unsigned_t = JsonValue::number_unsigned_t;
  using number_float_t = JsonValue::number_float_t;
  using string_t = JsonValue::string_t;
  using binary_t = JsonValue::binary_t;

  bool null() { return add(JsonValue()) != nullptr; }
  bool boolean(bool b) { return add(JsonValue(b)) != nullptr; }
  bool number_integer(number_integer_t n) { return add(JsonValue(n)) != nullptr; }
  bool number_unsigned(number_unsigned_t n) { return add(JsonValue(n)) != nullptr; }
  bool number_float(number_float_t d, const string_t&) { return add(JsonValue(d)) != nullptr; }
  bool string(string_t& s) { return add(JsonValue(std::move(s))) != nullptr; }
  // Only binary formats produce these.
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t) { return open(JsonValue::object()); }
  bool key(string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(JsonValue::array()); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const JsonValue::exception& error) {
    // The library prefixes its exception id ("[json.exception.parse_error.101] ").
    std::string_view text = error.what();
    if (text.starts_with('[')) {
      if (const auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    message_ = std::string(text);
    return false;
  }

  JsonValue& root() { return root_; }
  const std::string& message() const { return message_; }
  bool too_deep() const { return too_deep_; }
  std::size_t brackets_opened() const { return opened_; }

 private:
  JsonValue* add(JsonValue value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    // Only the last element of an array can still be open, so a push never
    // moves a container that is on the stack.
    JsonValue& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    JsonValue& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  bool open(JsonValue container) {
    ++opened_;
    if (open_.size() + 1 >= kJsonNestingBudget) {
      too_deep_ = true;
      return false;
    }
    open_.push_back(add(std::move(container)));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  JsonValue root_;
  std::vector<JsonValue*> open_;
  string_t key_;
  std::string message_;
  bool too_deep_ = false;
  std::size_t opened_ = 0;
};

// Line and column (from 1) of the n-th bracket or brace outside strings;
// the text before it is known to be well-formed JSON.
std::pair<std::size_t, std::size_t> bracket_position(std::string_view text, std::size_t n) {
  std::size_t line = 1;
  std::size_t column = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    } else if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if ((c == '[' || c == '{') && --n == 0) {
      break;
    }
  }
  return {line, column};
}

}  // namespace

errors::Result<JsonValue> read_json(std::string_view text) {
  Builder builder;
  const bool ok = JsonValue::sax_parse(text.begin(), text.end(), &builder,
                                       JsonValue::input_format_t::json, /*strict=*/true,
                                       /*ignore_comments=*/false);
  if (ok) return std::move(builder.root());
  if (builder.too_deep()) {
    const auto [line, column] = bracket_position(text, builder.brackets_opened());
    return errors::failf(
        "parse error at line {}, column {}: arrays and objects nested deeper than {} levels",
        line, column, kJsonNestingBudget - 1);
  }
  return errors::fail(builder.message());
}

}  // namespace lua_api::serialization
