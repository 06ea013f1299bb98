#include "config/types/float-reader.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace config {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// digits [. digits] [e|E [+|-] digits], with at least one mantissa digit.
bool is_decimal(std::string_view s) {
  std::size_t i = 0;
  std::size_t mantissa_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == exponent_start) return false;
  }
  return i == s.size();
}

// The "C" locale, so that the decimal point is "." whatever the process's
// locale says.
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// When no "C" locale can be made (out of memory): exact within the range,
// and beyond it infinity or zero by the sign of the exponent.
float read_without_locale(const std::string& digits) {
  float value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc()) return value;
  const std::size_t e = digits.find_first_of("eE");
  const bool tiny = e != std::string::npos && e + 1 < digits.size() && digits[e + 1] == '-';
  return tiny ? 0.0f : std::numeric_limits<float>::infinity();
}

}  // namespace

std::expected<float, std::string> read_f32(std::string_view text) {
  if (text.empty()) return std::unexpected("cannot parse float from empty string");
  const bool negative = text.front() == '-';
  std::string_view rest = text;
  if (text.front() == '-' || text.front() == '+') rest.remove_prefix(1);

  float magnitude = 0;
  if (equals_ignoring_case(rest, "inf") || equals_ignoring_case(rest, "infinity")) {
    magnitude = std::numeric_limits<float>::infinity();
  } else if (equals_ignoring_case(rest, "nan")) {
    magnitude = std::numeric_limits<float>::quiet_NaN();
  } else if (is_decimal(rest)) {
    // The grammar is checked above; strtof only rounds (correctly, and to
    // infinity or zero outside the range).
    const std::string digits(rest);
    if (const locale_t locale = c_locale()) {
      magnitude = strtof_l(digits.c_str(), nullptr, locale);
    } else {
      magnitude = read_without_locale(digits);
    }
  } else {
    return std::unexpected("invalid float literal");
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace config
