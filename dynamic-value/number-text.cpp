// Shortest round-trip texts of numbers, and quoted texts for debug output.

#include "dynamic-value/number-text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "dynamic-value/value.h"
#include "utf8/decode.h"

namespace dynamic_value {

namespace {

bool is_printable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c == 0xAD || c == 0x61C || c == 0x70F || c == 0x180E) return false;
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E)) return false;
  if ((c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F)) return false;
  if (c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || c == 0xFFFE || c == 0xFFFF) return false;
  if (c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F)) return false;
  return true;
}

// NaN, inf and -inf as users read them; nothing for finite numbers.
template <class F>
const char* special_text(F f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
  return nullptr;
}

// Shortest text that reads back to the same number, always with a fraction
// or an exponent; exponent form from 1e16 up and below 1e-4.
template <class F>
std::string format_debug(F d) {
  if (const char* special = special_text(d)) return special;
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

template <class F>
std::string format_plain(F f) {
  if (const char* special = special_text(f)) return special;
  // The largest single or double written out in full fits easily.
  char buffer[std::numeric_limits<F>::max_exponent10 + 64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed);
  return std::string(buffer, end);
}

}  // namespace

std::string format_f64(double d) { return format_debug(d); }
std::string format_f32(float f) { return format_debug(f); }
std::string format_decimal(double d) { return format_plain(d); }
std::string format_decimal(float f) { return format_plain(f); }

void append_quoted(std::string& out, std::string_view s) {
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
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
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

}  // namespace dynamic_value
