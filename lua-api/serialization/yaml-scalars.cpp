// Plain YAML scalar resolution.

#include "lua-api/serialization/yaml-scalars.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace lua_api::serialization {

namespace {

// Decides by spelling alone what an unquoted scalar means: null words first, then booleans, then
// numbers, and text when nothing matches. Number spellings are checked in full before conversion,
// so a partial match such as "12px" stays text. The reverse question, whether a text can go
// unquoted, is answered by running the same resolution, which keeps reader and writer in
// agreement.
bool is_one_of(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (text == word) return true;
  }
  return false;
}

bool all_digits(std::string_view text, int base) {
  // Without this, a lone "-" or "0x" would count as a number with no digits.
  if (text.empty()) return false;
  for (const char c : text) {
    const bool digit = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                  : c >= '0' && c < static_cast<char>('0' + base);
    if (!digit) return false;
  }
  return true;
}

double to_double(std::string_view text) {
  // strtod needs a terminating null character, which a string_view does not promise.
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

// An unsigned magnitude with an optional sign; too large a magnitude reads
// as a float.
JsonValue integer_value(bool negative, std::string_view digits, int base) {
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (error == std::errc() && end == digits.data() + digits.size()) {
    if (!negative) return JsonValue(magnitude);
    constexpr std::uint64_t kLowest =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    // Negative zero becomes a plain unsigned 0.
    if (magnitude == 0) return JsonValue(std::uint64_t{0});
    if (magnitude < kLowest) return JsonValue(-static_cast<std::int64_t>(magnitude));
    // The magnitude 9223372036854775808 does not fit in a signed integer, so it cannot be cast and
    // negated like the smaller ones; the lowest value is returned directly.
    if (magnitude == kLowest) return JsonValue(std::numeric_limits<std::int64_t>::min());
  }
  // Reached when the magnitude is out of range, such as 18446744073709551616, or
  // -9223372036854775809. The digits are summed as a double, losing precision, and letters count
  // from 10, so "f" adds 15.
  double d = 0;
  for (const char c : digits) {
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                               : std::tolower(c) - 'a' + 10;
    d = d * base + v;
  }
  return JsonValue(negative ? -d : d);
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool is_decimal_float(std::string_view text) {
  std::size_t i = 0;
  // Moves past a run of digits and returns its length, so 0 means that none were there.
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t whole = digits();
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = digits();
    if (whole == 0 && fraction == 0) return false;
  } else if (whole == 0) {
    return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (digits() == 0) return false;
  }
  // Leftover characters reject the text: "1.2.3" stops after "1.2" and is no number.
  return i == text.size();
}

std::optional<JsonValue> number_value(std::string_view text) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // Decimal comes first, so "010" is ten and not octal.
  if (all_digits(body, 10)) {
    return integer_value(negative, body, 10);
  }
  // The prefix is sought in the text with its sign, so "-0x10" matches no number form and stays
  // text.
  if (text.starts_with("0x") && all_digits(text.substr(2), 16)) {
    return integer_value(false, text.substr(2), 16);
  }
  if (text.starts_with("0o") && all_digits(text.substr(2), 8)) {
    return integer_value(false, text.substr(2), 8);
  }
  if (is_decimal_float(text)) {
    const double d = to_double(text);
    // An overflowing "1e400" is still a number, but its value is null; nullopt is kept for texts
    // that are no number at all.
    if (!std::isfinite(d)) return JsonValue();
    return JsonValue(d);
  }
  // Infinity is compared without its sign and .nan with it, so "-.inf" is null but "-.nan" is
  // text.
  if (is_one_of(body, {".inf", ".Inf", ".INF"}) || is_one_of(text, {".nan", ".NaN", ".NAN"})) {
    return JsonValue();
  }
  return std::nullopt;
}

}  // namespace

JsonValue resolve_plain_scalar(std::string_view text) {
  if (is_one_of(text, {"", "~", "null", "Null", "NULL"})) return JsonValue();
  if (is_one_of(text, {"true", "True", "TRUE"})) return JsonValue(true);
  if (is_one_of(text, {"false", "False", "FALSE"})) return JsonValue(false);
  // This tests whether a number was recognised, not its value, so the null for ".inf" is returned
  // here too.
  if (auto number = number_value(text)) return std::move(*number);
  return JsonValue(std::string(text));
}

bool reads_back_as_text(std::string_view text) {
  // A string result is a copy of the input, so checking the type is enough: "12" gives a number
  // and false, "12px" gives true.
  const JsonValue resolved = resolve_plain_scalar(text);
  return resolved.is_string();
}

}  // namespace lua_api::serialization
