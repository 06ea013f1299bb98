/*
 * Turns a TOML document into text by walking its tables recursively and appending to one string
 * buffer. write_toml_text makes a Writer for one document; write_table emits section headers and
 * keys, and hands each value to write_value, which calls itself again through arrays and inline
 * tables. A false return from any level means the nesting limit was passed; it travels straight up
 * to write, which drops the partial text and returns an error. The free helpers only append to the
 * buffer they are given.
 */
#include "config/appearance/toml-writer.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "dynamic-value/value.h"

namespace config {

namespace {

// A basic string: quote, backslash and control characters escaped.
void append_string(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{:04X}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void append_key(std::string& out, std::string_view key) {
  // A key such as "a.b" or an empty one is quoted; bare, its dot would read as a separator between
  // two keys.
  if (is_bare_toml_key(key)) {
    out += key;
  } else {
    append_string(out, key);
  }
}

// The shortest text that reads back to `d`, always recognisable as a float.
void append_float(std::string& out, double d) {
  // NaN and infinity are handled first because their texts hold neither "." nor "e", so the suffix
  // step below would turn them into "inf.0".
  if (std::isnan(d)) {
    out += "nan";
    return;
  }
  if (std::isinf(d)) {
    out += d < 0 ? "-inf" : "inf";
    return;
  }
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  out += text;
  // Without a point or exponent the text would read back as an integer. 1.0 converts to "1" and
  // becomes "1.0"; 1e20 converts to "1e+20" and stays as it is.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

template <class T>
void append_streamed(std::string& out, const T& value) {
  std::ostringstream stream;
  stream << value;
  out += stream.str();
}

class Writer {
 public:
  explicit Writer(TomlArrayLayout layout) : one_line_(layout == TomlArrayLayout::OneLine) {}

  errors::Result<std::string> write(const toml::table& document) {
    std::vector<std::string> path;
    if (!write_table(document, path, true)) {
      return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
    }
    // The buffer is moved out, so a Writer serves one document only.
    return std::move(out_);
  }

 private:
  // False when the document nests too deeply.
  bool write_table(const toml::table& table, std::vector<std::string>& path, bool root) {
    // `path` holds the names from the root down to this table, so its size is the table's depth, 0
    // for the root.
    if (path.size() > dynamic_value::kMaxNestingDepth) return false;
    if (!root) {
      // The buffer is empty only when no root key or earlier section was written, so a document
      // that starts with a section gets no leading blank line.
      if (!out_.empty()) out_ += '\n';
      out_ += '[';
      for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) out_ += '.';
        append_key(out_, path[i]);
      }
      // The header is written for an empty table too, which keeps the table when the text is read
      // back.
      out_ += "]\n";
    }
    // Plain values need their own pass before the sub-tables: a key written after a sub-table's
    // header would belong to that sub-table.
    for (const auto& [key, node] : table) {
      if (node.is_table()) continue;
      append_key(out_, key.str());
      out_ += " = ";
      if (!write_value(node, 0, false)) return false;
      out_ += '\n';
    }
    for (const auto& [key, node] : table) {
      if (!node.is_table()) continue;
      path.emplace_back(key.str());
      if (!write_table(*node.as_table(), path, false)) return false;
      // Restores the shared path for the next sibling. The failure return above skips this, since
      // nothing is written after a failure.
      path.pop_back();
    }
    return true;
  }

  // `depth` counts the arrays around the value; `inline_only` keeps arrays
  // on one line inside inline tables.
  bool write_value(const toml::node& node, std::size_t depth, bool inline_only) {
    if (depth > dynamic_value::kMaxNestingDepth) return false;
    switch (node.type()) {
      case toml::node_type::string:
        append_string(out_, node.as_string()->get());
        return true;
      case toml::node_type::integer:
        out_ += std::to_string(node.as_integer()->get());
        return true;
      case toml::node_type::floating_point:
        append_float(out_, node.as_floating_point()->get());
        return true;
      case toml::node_type::boolean:
        out_ += node.as_boolean()->get() ? "true" : "false";
        return true;
      case toml::node_type::date:
        append_streamed(out_, node.as_date()->get());
        return true;
      case toml::node_type::time:
        append_streamed(out_, node.as_time()->get());
        return true;
      case toml::node_type::date_time:
        append_streamed(out_, node.as_date_time()->get());
        return true;
      case toml::node_type::array:
        return write_array(*node.as_array(), depth, inline_only);
      case toml::node_type::table:
        return write_inline_table(*node.as_table(), depth);
      case toml::node_type::none:
        break;
    }
    return true;
  }

  bool write_array(const toml::array& array, std::size_t depth, bool inline_only) {
    if (array.size() < 2 || inline_only || one_line_) {
      out_ += '[';
      for (std::size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out_ += ", ";
        // `inline_only` is passed on unchanged, so a single element may still spread over lines:
        // [[1, 2]] opens with "[[", puts 1 and 2 on lines of their own eight blanks deep, and
        // closes with "]]" four blanks deep.
        if (!write_value(array[i], depth + 1, inline_only)) return false;
      }
      out_ += ']';
      return true;
    }
    out_ += "[\n";
    for (const toml::node& element : array) {
      out_.append(4 * (depth + 1), ' ');
      if (!write_value(element, depth + 1, false)) return false;
      out_ += ",\n";
    }
    // The closing bracket lines up with the line that opened the array: at depth 0 elements get 4
    // blanks and the bracket none, at depth 1 they get 8 and 4.
    out_.append(4 * depth, ' ');
    out_ += ']';
    return true;
  }

  bool write_inline_table(const toml::table& table, std::size_t depth) {
    if (table.empty()) {
      out_ += "{}";
      return true;
    }
    out_ += "{ ";
    bool first = true;
    for (const auto& [key, node] : table) {
      if (!first) out_ += ", ";
      first = false;
      append_key(out_, key.str());
      out_ += " = ";
      // Passing true keeps arrays at any level below this table on the same line, whatever layout
      // was chosen.
      if (!write_value(node, depth + 1, true)) return false;
    }
    out_ += " }";
    return true;
  }

  bool one_line_;
  std::string out_;
};

}  // namespace

bool is_bare_toml_key(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    // Spelled-out ASCII ranges do not depend on the locale, and bytes of non-ASCII letters fail
    // them, so such keys are quoted.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

errors::Result<std::string> write_toml_text(const toml::table& document, TomlArrayLayout layout) {
  return Writer(layout).write(document);
}

}  // namespace config
