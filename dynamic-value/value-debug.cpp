// The compact and pretty debug forms of values, used inside error messages.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "dynamic-value/value.h"
#include "utf8/decode.h"

namespace dynamic_value {

namespace {

constexpr std::string_view kTooDeepMarker = "<value nested deeper than 512 levels>";

bool is_printable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c == 0xAD || c == 0x61C || c == 0x70F || c == 0x180E) return false;
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E)) return false;
  if ((c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F)) return false;
  if (c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || c == 0xFFFE || c == 0xFFFF) return false;
  if (c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F)) return false;
  return true;
}

void write_string(std::string& out, std::string_view s) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const utf8::Decoded d = utf8::decode_at(s, i);
    if (!d.value) {
      // Not UTF-8: show the byte rather than hide it.
      out += fmt::format("\\x{{{:02x}}}", static_cast<unsigned char>(s[i]));
      ++i;
      continue;
    }
    const char32_t cp = *d.value;
    const std::size_t len = d.length;
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (is_printable(cp)) {
          out.append(s.substr(i, len));
        } else {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(cp));
        }
    }
    i += len;
  }
  out += '"';
}

}  // namespace

// Shortest text that reads back to the same double, always with a fraction
// or an exponent; exponent form from 1e16 up and below 1e-4.
std::string format_f64(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  if (d == 0) return std::signbit(d) ? "-0.0" : "0.0";

  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
  std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
  // sci looks like "-1.2345e+16" or "5e-05".
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const std::size_t e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_pos)) {
    if (c != '.') digits += c;
  }
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());

  std::string out = negative ? "-" : "";
  if (exponent >= 16 || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += std::to_string(exponent);
    return out;
  }
  const int point = exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point));
  }
  return out;
}

namespace {

class Printer {
 public:
  explicit Printer(bool pretty, std::size_t limit = std::string::npos)
      : pretty_(pretty), limit_(limit) {}

  bool over_limit() const { return out.size() > limit_; }

  void write(const Value& v, std::size_t indent, std::size_t depth) {
    if (over_limit()) return;
    switch (v.kind()) {
      case Value::Kind::Null: out += "nil"; return;
      case Value::Kind::Bool: out += *v.as_bool() ? "true" : "false"; return;
      case Value::Kind::String: write_string(out, *v.as_string()); return;
      case Value::Kind::U64: out += std::to_string(*v.as_u64()); return;
      case Value::Kind::I64: out += std::to_string(*v.as_i64()); return;
      case Value::Kind::F64: out += format_f64(*v.as_f64()); return;
      case Value::Kind::Array:
      case Value::Kind::Object: break;
    }
    if (depth + 1 > kMaxNestingDepth) {
      out += kTooDeepMarker;
      return;
    }
    if (const Array* array = v.as_array()) {
      write_array(*array, indent, depth + 1);
    } else {
      write_object(*v.as_object(), indent, depth + 1);
    }
  }

  std::string out;

  void write_container(const Object& object, std::size_t indent, std::size_t depth) {
    if (depth + 1 > kMaxNestingDepth) {
      out += kTooDeepMarker;
      return;
    }
    write_object(object, indent, depth + 1);
  }

 private:
  void newline(std::size_t indent) {
    out += '\n';
    out.append(indent, ' ');
  }

  void write_array(const Array& array, std::size_t indent, std::size_t depth) {
    if (!pretty_) {
      out += "Array { inner: [";
      bool first = true;
      for (const Value& element : array.inner) {
        if (!first) out += ", ";
        first = false;
        write(element, 0, depth);
      }
      out += "] }";
      return;
    }
    out += "Array {";
    newline(indent + 4);
    out += "inner: [";
    if (!array.inner.empty()) {
      for (const Value& element : array.inner) {
        if (over_limit()) return;
        newline(indent + 8);
        write(element, indent + 8, depth);
        out += ',';
      }
      newline(indent + 4);
    }
    out += "],";
    newline(indent);
    out += '}';
  }

  void write_object(const Object& object, std::size_t indent, std::size_t depth) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : object) {
      if (over_limit()) return;
      if (pretty_) {
        newline(indent + 4);
      } else if (!first) {
        out += ", ";
      }
      first = false;
      write(key, indent + 4, depth);
      out += ": ";
      write(value, indent + 4, depth);
      if (pretty_) out += ',';
    }
    if (pretty_ && !object.empty()) newline(indent);
    out += '}';
  }

  bool pretty_;
  std::size_t limit_;
};

}  // namespace

std::string Value::debug_string() const {
  Printer printer(false);
  printer.write(*this, 0, 0);
  return std::move(printer.out);
}

std::string Value::pretty_string() const {
  Printer printer(true);
  printer.write(*this, 0, 0);
  return std::move(printer.out);
}

std::string Object::debug_string() const {
  Printer printer(false);
  printer.write_container(*this, 0, 0);
  return std::move(printer.out);
}

std::string Object::pretty_string() const {
  Printer printer(true);
  printer.write_container(*this, 0, 0);
  return std::move(printer.out);
}

std::optional<std::string> detail::pretty_string_within(const Object& object,
                                                        std::size_t max_bytes) {
  Printer printer(true, max_bytes);
  printer.write_container(object, 0, 0);
  if (printer.over_limit()) return std::nullopt;
  return std::move(printer.out);
}

}  // namespace dynamic_value
