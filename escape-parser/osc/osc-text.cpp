/*
 * Turns parameter bytes into checked strings, numbers and binary data, and renders parameters for
 * messages and logs. The integer readers share parse_integer and differ in type, in whether "-" is
 * allowed, and in whether the failure reason is kept or reduced to an empty optional. For the
 * debug list, first_secret_index decides which parameters show only their length, and append_bytes
 * prints the others from one shared byte budget. No state is kept between calls.
 */
#include "escape-parser/osc/osc-text.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "escape-parser/base64/base64.h"
#include "utf8/boundary.h"
#include "utf8/validate.h"

namespace escape_parser::osc::detail {

namespace {

using IntError = Error::IntErrorKind;

// Decimal integer reading whose failures say why: empty, invalid digit, or
// out of range.
template <class T>
Result<T> parse_integer(std::string_view text, bool allow_minus) {
  if (text.empty()) return std::unexpected(Error::parse_int(IntError::Empty));
  bool negative = false;
  // A "-" that is not allowed stays in the text and fails in the loop as an invalid digit.
  if (text.front() == '+' || (allow_minus && text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
    if (text.empty()) return std::unexpected(Error::parse_int(IntError::InvalidDigit));
  }
  T value = 0;
  bool overflow = false;
  for (char c : text) {
    if (c < '0' || c > '9') return std::unexpected(Error::parse_int(IntError::InvalidDigit));
    // After an overflow the loop goes on only to check the digits, so for uint8_t "999x" is an
    // invalid digit while "999" is an overflow.
    if (overflow) continue;
    const T digit = static_cast<T>(c - '0');
    if (negative) {
      // Negative values are built downwards, because the minimum has no positive counterpart:
      // int32_t reaches -2147483648 without passing through 2147483648.
      if (value < (std::numeric_limits<T>::min() + digit) / 10) {
        overflow = true;
        continue;
      }
      value = static_cast<T>(value * 10 - digit);
    } else {
      // Tests before multiplying. For uint8_t with value 25, digit 5 gives the limit (255 - 5) /
      // 10 = 25 and yields 255; digit 6 gives 24, so 256 overflows.
      if (value > (std::numeric_limits<T>::max() - digit) / 10) {
        overflow = true;
        continue;
      }
      value = static_cast<T>(value * 10 + digit);
    }
  }
  if (overflow)
    return std::unexpected(
        Error::parse_int(negative ? IntError::NegOverflow : IntError::PosOverflow));
  return value;
}

// The part of a parameter list that must not reach a log: clipboard data of
// 52 and the payloads of 1337 SetUserVar, Copy and File.
std::size_t first_secret_index(std::span<const std::string_view> params) {
  // The result is the index where redaction starts. SetUserVar and File have their payload in
  // params[1] itself, hence 1; for 52 and Copy the data follows, hence 2. An index at or past the
  // end redacts nothing.
  if (params.empty()) return params.size();
  if (params[0] == "52") return 2;
  if (params[0] == "1337" && params.size() > 1) {
    const std::string_view p1 = params[1];
    if (p1.starts_with("SetUserVar=") || p1.starts_with("File")) return 1;
    if (p1.starts_with("Copy")) return 2;
  }
  return params.size();
}

// The budget belongs to the caller and shrinks by one per byte printed, so it can span parameters.
// With 2 left, "abc" gives "[97, 98, ... 3 bytes]"; with 0 left, "[... 3 bytes]".
void append_bytes(std::string& out, std::string_view bytes, std::size_t& budget) {
  out += '[';
  std::size_t i = 0;
  for (; i < bytes.size() && budget > 0; ++i, --budget) {
    if (i > 0) out += ", ";
    fmt::format_to(std::back_inserter(out), "{}",
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
  }
  if (i < bytes.size())
    fmt::format_to(std::back_inserter(out), "{}... {} bytes", i > 0 ? ", " : "", bytes.size());
  out += ']';
}

}  // namespace

Result<std::string> strict_text(std::string_view bytes) {
  if (auto bad = utf8::check(bytes)) return std::unexpected(Error::utf8(*bad));
  return std::string(bytes);
}

Result<std::string> strict_owned_text(std::vector<std::uint8_t> bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (auto bad = utf8::check(text)) return std::unexpected(Error::from_utf8(*bad));
  return text;
}

std::string lenient_text(std::string_view bytes) { return utf8::replace_invalid(bytes); }

Result<std::uint8_t> parse_u8(std::string_view text) {
  return parse_integer<std::uint8_t>(text, false);
}

Result<std::int64_t> parse_i64(std::string_view text) {
  return parse_integer<std::int64_t>(text, true);
}

std::optional<std::int32_t> parse_i32(std::string_view text) {
  auto n = parse_integer<std::int32_t>(text, true);
  if (!n) return std::nullopt;
  return *n;
}

std::optional<std::size_t> parse_usize(std::string_view text) {
  auto n = parse_integer<std::size_t>(text, false);
  if (!n) return std::nullopt;
  return *n;
}

Result<float> parse_f32(std::string_view text) {
  if (text.empty()) return std::unexpected(Error::parse_float(Error::FloatErrorKind::Empty));
  std::string_view digits = text;
  // from_chars does not accept a leading "+", so it is removed here; the check after it keeps
  // "+-1" from being read as -1.
  if (digits.front() == '+') {
    digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') {
      return std::unexpected(Error::parse_float(Error::FloatErrorKind::Invalid));
    }
  }
  float value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // The whole text must be consumed. Out of range is let through to the next step because
  // from_chars leaves value unchanged then: "1e60" becomes infinity and "-1e-60" becomes -0.
  if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return std::unexpected(Error::parse_float(Error::FloatErrorKind::Invalid));
  }
  if (ec == std::errc::result_out_of_range) {
    // Beyond the float range: infinity or zero with the sign of the text.
    const bool negative = digits.front() == '-';
    const std::size_t exponent = digits.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && exponent + 1 < digits.size() &&
                      digits[exponent + 1] == '-';
    const float magnitude = tiny ? 0.0f : std::numeric_limits<float>::infinity();
    return negative ? -magnitude : magnitude;
  }
  return value;
}

Result<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  auto decoded = base64_decode(text);
  if (!decoded) return fail(decoded.error().message());
  return std::move(*decoded);
}

std::string bytes_debug(std::string_view bytes) {
  std::string out;
  std::size_t budget = kMaxLoggedParamBytes;
  append_bytes(out, bytes, budget);
  return out;
}

std::string params_debug(std::span<const std::string_view> params) {
  const std::size_t secret_from = first_secret_index(params);
  std::string out = "[";
  std::size_t budget = kMaxLoggedParamBytes;
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) out += ", ";
    // Redacted parameters spend no budget. {"52", "c", "aGk="} gives "[[53, 50], [99], <4
    // bytes>]".
    if (i >= secret_from) {
      fmt::format_to(std::back_inserter(out), "<{} bytes>", params[i].size());
    } else {
      append_bytes(out, params[i], budget);
    }
  }
  out += ']';
  return out;
}

std::string params_debug(std::span<const std::string> params) {
  std::vector<std::string_view> views(params.begin(), params.end());
  return params_debug(std::span<const std::string_view>(views));
}

std::string quoted(std::string_view text) {
  if (text.size() <= kMaxLoggedParamBytes) return fmt::format("{:?}", text);
  // Cutting at a character boundary avoids splitting a multi-byte character. The limit counts
  // bytes of the text before escaping, so the output can be longer.
  const std::size_t cut = utf8::floor_char_boundary(text, kMaxLoggedParamBytes);
  return fmt::format("{:?}... {} bytes", text.substr(0, cut), text.size());
}

}  // namespace escape_parser::osc::detail
