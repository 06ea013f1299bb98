/*
 * Reads a scheme text line by line, in one pass, into a tree of tables. A header line selects or
 * creates the current table, and key lines insert scalars or arrays into it. Any line outside the
 * subset ends the whole read with nothing, so no partial result reaches the caller. After the last
 * line, tables whose keys are all integers are rekeyed, innermost first.
 */
#include "config/appearance/scheme-layout-reader.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "config/appearance/toml-writer.h"
#include "startup-env/toml-to-dynamic.h"
#include "utf8/validate.h"

namespace config {

namespace {

using dynamic_value::Value;

std::optional<Value> scalar(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    const std::string_view inner = text.substr(1, text.size() - 2);
    for (char c : inner) {
      const auto byte = static_cast<unsigned char>(c);
      // Refusing quotes and backslashes means the bytes between the outer quotes are already the
      // value, with nothing to unescape. Control characters, tab included, are left to the general
      // reader.
      if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f) return std::nullopt;
    }
    if (!utf8::is_valid(inner)) return std::nullopt;
    return Value(inner);
  }
  if (text == "true") return Value(true);
  if (text == "false") return Value(false);
  // -?(0|[1-9][0-9]*) within range.
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  // Refuses a lone "-" and leading zeros such as "007" or "-01"; "0" and "-0" pass.
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t n = 0;
  // Parses with the sign attached, so that -9223372036854775808 fits, while 9223372036854775808 is
  // out of range and gives nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return Value(n);
}

// A table whose every key reads as an integer has integer keys, as the
// general reader's conversion gives them; the text keys are in byte order,
// the order in which the general reader hands them over.
void use_integer_keys(dynamic_value::Object& table) {
  if (table.empty()) return;
  std::int64_t n = 0;
  // Checks every key before moving any value: keys "16" and "17" become 16 and 17, but "16" beside
  // "x" leaves the table as it was.
  for (const auto& [key, value] : table) {
    if (!startup_env::parse_integer_key(*key.as_string(), n)) return;
  }
  dynamic_value::Object numbered;
  for (auto& [key, value] : table) {
    startup_env::parse_integer_key(*key.as_string(), n);
    numbered.insert(Value(n), std::move(value));
  }
  table = std::move(numbered);
}

// Good for one read, which consumes rest_ and moves root_ out. The text is only viewed and must
// outlive the reader. Table pointers lead into root_, so a table's address has to stay put while
// others are inserted.
class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(text) {}

  std::optional<Value> read() {
    dynamic_value::Object* current = root_.as_object();
    tables_.push_back(current);
    while (!rest_.empty()) {
      const std::string_view line = next_line();
      if (line.empty()) continue;
      if (line.front() == '[') {
        current = header(line);
      } else if (!key_value(line, *current)) {
        return std::nullopt;
      }
      // Catches a refused header before the next key line would dereference the null pointer.
      if (!current) return std::nullopt;
    }
    // Sub-tables first: renumbering moves the tables inside a table.
    for (auto table = tables_.rbegin(); table != tables_.rend(); ++table) use_integer_keys(**table);
    return std::move(root_);
  }

 private:
  std::string_view next_line() {
    // A last line without a newline is taken whole. A carriage return stays in the line, so text
    // with CRLF endings is refused.
    const std::size_t end = rest_.find('\n');
    const std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return line;
  }

  // The table a header opens; nullptr when the header is outside the subset
  // or opens a table a second time.
  dynamic_value::Object* header(std::string_view line) {
    if (line.size() < 3 || line.back() != ']') return nullptr;
    std::string_view path = line.substr(1, line.size() - 2);
    dynamic_value::Object* table = root_.as_object();
    while (true) {
      const std::size_t dot = path.find('.');
      const std::string_view key = path.substr(0, dot);
      if (!is_bare_toml_key(key)) return nullptr;
      Value* inner = table->get_by_str(key);
      // Missing parents are created on the way but not marked as defined. After [colors.indexed],
      // one [colors] header is still accepted; a second is not.
      if (!inner) {
        inner = &table->insert(Value(key), Value(dynamic_value::Object{}));
        tables_.push_back(inner->as_object());
      }
      // Values here are never tables, so any Object is a table.
      table = inner->as_object();
      if (!table) return nullptr;
      if (dot == std::string_view::npos) break;
      path.remove_prefix(dot + 1);
    }
    if (std::find(defined_.begin(), defined_.end(), table) != defined_.end()) return nullptr;
    defined_.push_back(table);
    return table;
  }

  bool key_value(std::string_view line, dynamic_value::Object& table) {
    // Splitting at the first " = " is enough: a bare key holds no blank, so later ones belong to
    // the value, as in a string "a = b".
    const std::size_t equals = line.find(" = ");
    if (equals == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, equals);
    const std::string_view text = line.substr(equals + 3);
    // The lookup also finds sub-tables, so a key cannot overwrite a table that a header created.
    if (!is_bare_toml_key(key) || table.get_by_str(key)) return false;
    std::optional<Value> value;
    if (text == "[") {
      value = multi_line_array();
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
      // The whole inside is read as one scalar. [1, 2] therefore fails at the comma and ["a", "b"]
      // at an inner quote.
      const std::string_view inner = text.substr(1, text.size() - 2);
      dynamic_value::Array array;
      if (!inner.empty()) {
        auto element = scalar(inner);
        if (!element) return false;
        array.inner.push_back(std::move(*element));
      }
      value = Value(std::move(array));
    } else {
      value = scalar(text);
    }
    if (!value) return false;
    table.insert(Value(key), std::move(*value));
    return true;
  }

  std::optional<Value> multi_line_array() {
    dynamic_value::Array array;
    while (!rest_.empty()) {
      const std::string_view line = next_line();
      if (line == "]") return Value(std::move(array));
      // Six is four blanks, one character and the comma. For "    1," the element is substr(4, 1),
      // that is "1".
      if (line.size() < 6 || !line.starts_with("    ") || line.back() != ',') return std::nullopt;
      auto element = scalar(line.substr(4, line.size() - 5));
      if (!element) return std::nullopt;
      array.inner.push_back(std::move(*element));
    }
    // The text ended before the closing bracket.
    return std::nullopt;
  }

  std::string_view rest_;
  Value root_{dynamic_value::Object{}};
  // Every table, each after the one that holds it; and those opened by a
  // header of their own.
  std::vector<dynamic_value::Object*> tables_;
  std::vector<const dynamic_value::Object*> defined_;
};

}  // namespace

std::optional<Value> read_scheme_layout(std::string_view text) { return Reader(text).read(); }

}  // namespace config
