/*
 * Converts whole runs of decimal digits to 64-bit integers and maps each failure to the parser's
 * own integer error kinds.
 */
#include "escape-parser/tmux-cc/error-support.h"

#include <charconv>

namespace escape_parser::tmux_cc {
namespace {

template <class T>
ParseResult<T> parse_decimal(std::string_view digits) {
  using IntError = EscapeParserError::IntErrorKind;
  // Checked first, because from_chars would report empty input as merely invalid.
  if (digits.empty()) return std::unexpected(EscapeParserError::parse_int(IntError::Empty));
  T value{};
  const char* last = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), last, value);
  if (ec == std::errc::result_out_of_range) {
    return std::unexpected(EscapeParserError::parse_int(IntError::PosOverflow));
  }
  // Stopping early also counts as an error: "12a" parses as 12 but leaves ptr at the "a".
  if (ec != std::errc() || ptr != last) {
    return std::unexpected(EscapeParserError::parse_int(IntError::InvalidDigit));
  }
  return value;
}

}  // namespace

ParseResult<std::uint64_t> parse_u64(std::string_view digits) {
  return parse_decimal<std::uint64_t>(digits);
}

ParseResult<std::int64_t> parse_i64(std::string_view digits) {
  return parse_decimal<std::int64_t>(digits);
}

}  // namespace escape_parser::tmux_cc
