/*
 * Turns a dynamic value into Lua source by appending to one string, which is passed by reference
 * through the whole recursion. lua_text starts with an empty string and append_value chooses the
 * form by the value's kind. For tables it calls itself on each item, and append_key calls it again
 * for keys that need brackets. Nothing here limits the length or breaks lines; the caller decides
 * whether the result is short enough to show.
 */
#include "config/reference/lua-text.h"

#include <fmt/format.h>

#include "dynamic-value/number-text.h"

namespace config::reference {

namespace {

// Writes the text between single quotes, escaping what would end the literal or break the line.
// Double quotes need no escape inside single quotes and pass unchanged.
void append_string(std::string& out, std::string_view text) {
  out += '\'';
  for (char ch : text) {
    // Plain char may be signed, and a byte such as 0xC3 would then be negative and count as below
    // 0x20. The unsigned copy keeps the bytes of UTF-8 text out of the control-character branch,
    // so they are written as they are.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\'' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Lua reads up to three decimal digits after a backslash, so the number is padded to three.
      // Byte 1 followed by the character 2 becomes \0012, which reads back as those two; unpadded,
      // \12 would be a line feed.
      out += fmt::format("\\{:03}", byte);
    } else {
      out += ch;
    }
  }
  out += '\'';
}

// Tells whether a key is made of ASCII letters, digits and underscores and doesn't start with a
// digit. The ranges are spelled out so that the answer doesn't depend on the locale. Empty text is
// refused first, which also makes text[0] valid to read.
bool is_identifier(std::string_view text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char ch : text) {
    const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                      (ch >= '0' && ch <= '9') || ch == '_';
    if (!word) return false;
  }
  return true;
}

// Declared ahead because append_key and append_value call each other.
void append_value(std::string& out, const dynamic_value::Value& value);

// A string key that passes is_identifier is written bare, as in font_size = . Other keys go in
// brackets as full Lua values, which keeps the string '1' (['1'] = ) apart from the number 1 ([1]
// = ).
void append_key(std::string& out, const dynamic_value::Value& key) {
  if (const std::string* text = key.as_string(); text != nullptr && is_identifier(*text)) {
    out += *text;
  } else {
    out += '[';
    append_value(out, key);
    out += ']';
  }
  out += " = ";
}

void append_value(std::string& out, const dynamic_value::Value& value) {
  using Kind = dynamic_value::Value::Kind;
  // Each as_ accessor below is dereferenced without a test, because the kind has already been
  // settled by the case it stands in.
  switch (value.kind()) {
    case Kind::Null:
      out += "nil";
      return;
    case Kind::Bool:
      out += *value.as_bool() ? "true" : "false";
      return;
    case Kind::String:
      append_string(out, *value.as_string());
      return;
    case Kind::U64:
      out += std::to_string(*value.as_u64());
      return;
    case Kind::I64:
      out += std::to_string(*value.as_i64());
      return;
    case Kind::F64: {
      // Options held as singles come back as doubles: 0.9f is shown as 0.9.
      const double number = *value.as_f64();
      // A double that survives the trip through float is printed with the digits a single needs.
      // The single 0.9f widens to about 0.89999998, passes the test and gives 0.9. The double 0.1
      // changes when narrowed, so it is printed as a double.
      const auto single = static_cast<float>(number);
      out += static_cast<double>(single) == number ? dynamic_value::format_decimal(single)
                                                   : dynamic_value::format_decimal(number);
      return;
    }
    case Kind::Array: {
      const auto& items = value.as_array()->inner;
      // An empty list and an empty table both come out as {}, so the text doesn't tell them apart.
      // Leaving early also avoids the inner spaces of the longer form.
      if (items.empty()) {
        out += "{}";
        return;
      }
      out += "{ ";
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        append_value(out, items[i]);
      }
      out += " }";
      return;
    }
    case Kind::Object: {
      const dynamic_value::Object& object = *value.as_object();
      if (object.empty()) {
        out += "{}";
        return;
      }
      out += "{ ";
      bool first = true;
      for (const auto& [key, item] : object) {
        if (!first) out += ", ";
        first = false;
        append_key(out, key);
        append_value(out, item);
      }
      out += " }";
      return;
    }
  }
}

}  // namespace

std::string lua_text(const dynamic_value::Value& value) {
  std::string out;
  append_value(out, value);
  return out;
}

}  // namespace config::reference
