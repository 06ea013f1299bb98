#pragma once

// How the tmux_cc code builds and shows values of the escape parser's error
// type, kept in one place.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "escape-parser/escape-parser-error.h"
#include "escape-parser/tmux-cc/grammar.h"
#include "utf8/validate.h"

namespace escape_parser::tmux_cc {

template <class T>
using ParseResult = std::expected<T, EscapeParserError>;

inline std::unexpected<EscapeParserError> fail_string(std::string message) {
  return std::unexpected(EscapeParserError::string_err(std::move(message)));
}

inline EscapeParserError grammar_error(const GrammarReport& report) {
  return EscapeParserError::grammar(report.to_string());
}

// The error's display text.
inline std::string display(const EscapeParserError& error) { return error.to_string(); }

// A run of decimal digits as a number; one that does not fit gives ParseInt.
ParseResult<std::uint64_t> parse_u64(std::string_view digits);
ParseResult<std::int64_t> parse_i64(std::string_view digits);

}  // namespace escape_parser::tmux_cc
