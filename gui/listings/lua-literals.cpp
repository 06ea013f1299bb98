// Lua literals and expressions.

#include "gui/listings/lua-literals.h"

#include <utf8proc.h>

#include <fmt/format.h>

#include "dynamic-value/debug-text.h"

namespace gui::listings {
namespace {

namespace dv = dynamic_value;

// Turns dynamic values into Lua source text. lua_action_expression writes the `act.` head of a
// whole action; argument() picks the call or field form of what follows, and nested() writes the
// values inside, the two calling each other down the value tree. String arguments and fields go
// through lua_string_literal, which asks alphanumeric() which characters may stay as they are. The
// functions share no state and return new strings.
bool alphanumeric(utf8proc_int32_t c) {
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

// A value that is no number gives an empty string, which would leave a gap in the Lua text, so
// callers check the kind or is_number() first.
std::string number_text(const dv::Value& value) {
  if (const auto* u = value.as_u64()) return fmt::format("{}", *u);
  if (const auto* i = value.as_i64()) return fmt::format("{}", *i);
  if (const auto* f = value.as_f64()) return fmt::format("{}", *f);
  return {};
}

bool is_number(const dv::Value& value) {
  return value.as_u64() != nullptr || value.as_i64() != nullptr || value.as_f64() != nullptr;
}

// Declared ahead because argument() and nested() call each other.
std::string nested(const dv::Value& value);

// What follows "act." and a variant name, or " = " in a table.
std::string argument(const dv::Value& value) {
  // Lua lets a call drop its parentheses before a string literal or a table, so a name followed by
  // this text is already a call.
  if (const auto* text = value.as_string()) return " " + lua_string_literal(*text);
  if (const auto* array = value.as_array()) {
    std::string out = "{ ";
    for (std::size_t i = 0; i < array->inner.size(); ++i) {
      if (i != 0) out += ", ";
      out += nested(array->inner[i]);
    }
    return out + " }";
  }
  // A number does need the parentheses: ActivateTab with 0 becomes `act.ActivateTab(0)`. In a
  // table field they change nothing, as in `size = (5)`.
  if (is_number(value)) return "(" + number_text(value) + ")";
  return nested(value);
}

std::string nested(const dv::Value& value) {
  switch (value.kind()) {
    case dv::Value::Kind::Null:
      return "nil";
    case dv::Value::Kind::Bool:
      return *value.as_bool() ? "true" : "false";
    case dv::Value::Kind::String:
      return lua_string_literal(*value.as_string());
    case dv::Value::Kind::U64:
    case dv::Value::Kind::I64:
    case dv::Value::Kind::F64:
      return number_text(value);
    case dv::Value::Kind::Array:
      return "wat " + dv::debug_text(value);
    case dv::Value::Kind::Object:
      break;
  }
  std::string out = "{ ";
  bool first = true;
  for (const auto& [key, item] : *value.as_object()) {
    // Fields that are null or an empty object are left out. The comma therefore hangs on `first`
    // and not on the position, since the entry at the front may be a skipped one.
    if (item.is_null()) continue;
    if (const auto* object = item.as_object(); object != nullptr && object->empty()) continue;
    const auto* name = key.as_string();
    if (!first) out += ", ";
    first = false;
    out += name != nullptr ? *name : dv::debug_text(key);
    out += " = ";
    out += argument(item);
  }
  return out + " }";
}

}  // namespace

std::string lua_string_literal(std::string_view text) {
  std::string out = "'";
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t at = 0;
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  while (at < size) {
    utf8proc_int32_t c = 0;
    utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &c);
    if (length <= 0) {  // a stray byte: written as its value
      c = bytes[at];
      length = 1;
    }
    // Has to come before the switch: its cases `continue` straight to the loop test, and without
    // the advance they would read the same character forever.
    at += length;
    switch (c) {
      case 7:
        out += "\\a";
        continue;
      case 8:
        out += "\\b";
        continue;
      case 9:
        out += "\\t";
        continue;
      case 10:
        out += "\\n";
        continue;
      case 11:
        out += "\\v";
        continue;
      case 12:
        out += "\\f";
        continue;
      case 13:
        out += "\\r";
        continue;
      case '"':
        out += "\\\"";
        continue;
      case '\'':
        out += "\\'";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      default:
        break;
    }
    const bool punctuation = c > 32 && c < 127 && !alphanumeric(c);
    if (punctuation || alphanumeric(c)) {
      // `at` is already past the character, so its bytes start `length` back.
      out.append(reinterpret_cast<const char*>(bytes + at - length),
                 static_cast<std::size_t>(length));
    } else {
      out += fmt::format("\\u{{{:x}}}", c);
    }
  }
  return out + "'";
}

std::string lua_action_expression(const dv::Value& value, bool top_level) {
  if (!top_level) return nested(value);
  if (const auto* name = value.as_string()) return "act." + *name;
  if (const auto* object = value.as_object(); object != nullptr && !object->empty()) {
    // The first entry names the variant and its value is the argument; further entries are not
    // looked at.
    const auto& [key, item] = *object->begin();
    const auto* name = key.as_string();
    const std::string head = "act." + (name != nullptr ? *name : dv::debug_text(key));
    // A call with its argument in parentheses is the only Lua form for these.
    if (item.as_bool() != nullptr || item.is_null()) return head + "(" + nested(item) + ")";
    return head + argument(item);
  }
  return nested(value);
}

}  // namespace gui::listings
