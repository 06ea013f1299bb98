/*
 * Builds, prints and compares the parser's error value. Each factory sets the kind and the fields
 * that belong to it; the printing methods switch on the kind and read those fields unchecked, so a
 * new factory has to keep that pairing. A Context holds another error, forming a chain that
 * debug_string() and operator== follow to its end, while to_string() stops at the outermost text.
 */
#include "escape-parser/escape-parser-error.h"

#include <fmt/format.h>

namespace escape_parser {

// Carries the same payload as utf8(); the kind alone separates the two, which affects equality and
// the debug text but not the display text.
EscapeParserError EscapeParserError::from_utf8(utf8::Utf8Error error) {
  EscapeParserError e(Kind::FromUtf8);
  e.utf8_ = error;
  return e;
}

EscapeParserError EscapeParserError::utf8(utf8::Utf8Error error) {
  EscapeParserError e(Kind::Utf8);
  e.utf8_ = error;
  return e;
}

EscapeParserError EscapeParserError::parse_float(FloatErrorKind kind) {
  EscapeParserError e(Kind::ParseFloat);
  e.float_kind_ = kind;
  return e;
}

EscapeParserError EscapeParserError::parse_int(IntErrorKind kind) {
  EscapeParserError e(Kind::ParseInt);
  e.int_kind_ = kind;
  return e;
}

EscapeParserError EscapeParserError::string_err(std::string message) {
  EscapeParserError e(Kind::StringErr);
  e.text_ = std::move(message);
  return e;
}

EscapeParserError EscapeParserError::grammar(std::string report) {
  EscapeParserError e(Kind::Grammar);
  e.text_ = std::move(report);
  return e;
}

EscapeParserError EscapeParserError::context(std::string context, EscapeParserError source) {
  EscapeParserError e(Kind::Context);
  e.text_ = std::move(context);
  // The source sits behind a pointer because a class cannot contain itself by value. Copies of
  // this error share it, which its constness makes harmless.
  e.source_ = std::make_shared<const EscapeParserError>(std::move(source));
  return e;
}

namespace {

const char* int_error_text(EscapeParserError::IntErrorKind kind) {
  using K = EscapeParserError::IntErrorKind;
  switch (kind) {
    case K::Empty: return "cannot parse integer from empty string";
    case K::InvalidDigit: return "invalid digit found in string";
    case K::PosOverflow: return "number too large to fit in target type";
    case K::NegOverflow: return "number too small to fit in target type";
  }
  // Reached only for a value outside the enumeration. With no default in the switch, compilers can
  // warn when a new enumerator is left unhandled.
  return "";
}

const char* int_error_name(EscapeParserError::IntErrorKind kind) {
  using K = EscapeParserError::IntErrorKind;
  switch (kind) {
    case K::Empty: return "Empty";
    case K::InvalidDigit: return "InvalidDigit";
    case K::PosOverflow: return "PosOverflow";
    case K::NegOverflow: return "NegOverflow";
  }
  return "";
}

// An absent error_len prints as None; a length of 1 after three valid bytes gives "Utf8Error {
// valid_up_to: 3, error_len: Some(1) }".
std::string utf8_debug(const utf8::Utf8Error& e) {
  return fmt::format("Utf8Error {{ valid_up_to: {}, error_len: {} }}", e.valid_up_to,
                     e.error_len ? fmt::format("Some({})", *e.error_len) : std::string("None"));
}

}  // namespace

std::string EscapeParserError::to_string() const {
  switch (kind_) {
    case Kind::FromUtf8:
    case Kind::Utf8: return utf8_->to_string();
    case Kind::ParseFloat:
      return *float_kind_ == FloatErrorKind::Empty ? "cannot parse float from empty string"
                                                   : "invalid float literal";
    case Kind::ParseInt: return int_error_text(*int_kind_);
    case Kind::StringErr:
    case Kind::Grammar:
    // A Context shows nothing of its cause here; callers who need it go through source() or
    // debug_string().
    case Kind::Context: return text_;
  }
  return text_;
}

std::string EscapeParserError::debug_string() const {
  switch (kind_) {
    case Kind::FromUtf8: return fmt::format("FromUtf8(FromUtf8Error {{ error: {} }})", utf8_debug(*utf8_));
    case Kind::Utf8: return fmt::format("Utf8({})", utf8_debug(*utf8_));
    case Kind::ParseFloat:
      return fmt::format("ParseFloat(ParseFloatError {{ kind: {} }})",
                         *float_kind_ == FloatErrorKind::Empty ? "Empty" : "Invalid");
    case Kind::ParseInt:
      return fmt::format("ParseInt(ParseIntError {{ kind: {} }})", int_error_name(*int_kind_));
    // The :? format quotes and escapes the text, so quotes or newlines in a message cannot be
    // taken for part of the surrounding structure.
    case Kind::StringErr: return fmt::format("StringErr({:?})", text_);
    case Kind::Grammar: return fmt::format("Grammar({:?})", text_);
    case Kind::Context:
      // Recurses once per wrapped error: context "a" around a StringErr "b" gives Context {
      // context: "a", source: StringErr("b") }.
      return fmt::format("Context {{ context: {:?}, source: {} }}", text_, source_->debug_string());
  }
  return {};
}

bool operator==(const EscapeParserError& a, const EscapeParserError& b) {
  // Fields that a kind does not use are empty on both sides and compare equal, so no switch on the
  // kind is needed.
  if (a.kind_ != b.kind_ || a.text_ != b.text_ || a.utf8_ != b.utf8_ ||
      a.int_kind_ != b.int_kind_ || a.float_kind_ != b.float_kind_) {
    return false;
  }
  // If either pointer is null, the errors match only when both are. Otherwise the sources are
  // compared by content, so contexts built separately from equal parts are equal.
  if (!a.source_ || !b.source_) return a.source_ == b.source_;
  return *a.source_ == *b.source_;
}

}  // namespace escape_parser
