#pragma once

// Text and number conversions shared by the OSC decoders, and the bounded,
// redacted debug forms of parameters used in their messages and log records.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/escape-parser-error.h"

namespace escape_parser::osc::detail {

using Error = EscapeParserError;
template <class T>
using Result = std::expected<T, Error>;

// At most this many bytes of parameters from a pane reach a message or a log
// record; secrets (clipboard data, user-variable values, file data) never do.
inline constexpr std::size_t kMaxLoggedParamBytes = 256;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error::string_err(std::move(message)));
}

// Borrowed bytes that must be UTF-8 (Utf8 failure otherwise).
Result<std::string> strict_text(std::string_view bytes);
// Owned bytes, such as decoded base64, that must be UTF-8 (FromUtf8 failure).
Result<std::string> strict_owned_text(std::vector<std::uint8_t> bytes);
// Invalid sequences become U+FFFD.
std::string lenient_text(std::string_view bytes);

// Optional "+", then decimal digits; the integer failure otherwise.
Result<std::uint8_t> parse_u8(std::string_view text);
// Optional "+" or "-", then decimal digits.
Result<std::int64_t> parse_i64(std::string_view text);
std::optional<std::int32_t> parse_i32(std::string_view text);
std::optional<std::size_t> parse_usize(std::string_view text);
// Decimal and exponent forms, "inf" and "nan"; an optional "+".
Result<float> parse_f32(std::string_view text);

// Standard base64 with canonical padding; "base64_decode: ..." on failure.
Result<std::vector<std::uint8_t>> decode_base64(std::string_view text);

// A parameter as its byte values, "[120, 121]", cut after the budget.
std::string bytes_debug(std::string_view bytes);
// The whole list, "[[53, 50], [99]]", with secret parameters shown as their
// length and at most kMaxLoggedParamBytes bytes shown in all.
std::string params_debug(std::span<const std::string_view> params);
std::string params_debug(std::span<const std::string> params);
// The text in quotes with escapes, cut after kMaxLoggedParamBytes bytes.
std::string quoted(std::string_view text);

}  // namespace escape_parser::osc::detail
