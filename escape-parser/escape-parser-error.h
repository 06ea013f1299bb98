#pragma once

// The escape parser's error value: one kind per way that decoding fails.
// Tests tell the kinds apart; everyone else shows the display text.

#include <memory>
#include <optional>
#include <string>

#include "utf8/validate.h"

namespace escape_parser {

class EscapeParserError {
 public:
  enum class Kind {
    FromUtf8,
    Utf8,
    ParseFloat,
    ParseInt,
    StringErr,
    Grammar,
    Context,
  };
  enum class IntErrorKind { Empty, InvalidDigit, PosOverflow, NegOverflow };
  enum class FloatErrorKind { Empty, Invalid };

  // Owned bytes (for example decoded base64) were not UTF-8.
  static EscapeParserError from_utf8(utf8::Utf8Error error);
  // Borrowed bytes were not UTF-8.
  static EscapeParserError utf8(utf8::Utf8Error error);
  static EscapeParserError parse_float(FloatErrorKind kind);
  static EscapeParserError parse_int(IntErrorKind kind);
  static EscapeParserError string_err(std::string message);
  // `report`: the grammar runtime's account of the position and the expected rules.
  static EscapeParserError grammar(std::string report);
  static EscapeParserError context(std::string context, EscapeParserError source);

  Kind kind() const { return kind_; }
  // StringErr message, Grammar report, Context text.
  const std::string& text() const { return text_; }
  const std::optional<utf8::Utf8Error>& utf8_error() const { return utf8_; }
  std::optional<IntErrorKind> int_error() const { return int_kind_; }
  std::optional<FloatErrorKind> float_error() const { return float_kind_; }
  // The wrapped error of a Context.
  const EscapeParserError* source() const { return source_.get(); }

  // The display text: a StringErr shows its message, a Context its context
  // text alone, the others the standard description of their cause.
  std::string to_string() const;
  // The variant name and its values.
  std::string debug_string() const;

  friend bool operator==(const EscapeParserError& a, const EscapeParserError& b);

 private:
  explicit EscapeParserError(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::string text_;
  std::optional<utf8::Utf8Error> utf8_;
  std::optional<IntErrorKind> int_kind_;
  std::optional<FloatErrorKind> float_kind_;
  std::shared_ptr<const EscapeParserError> source_;
};

}  // namespace escape_parser
