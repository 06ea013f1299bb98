#pragma once

// The one error of the payload body encoding: a kind that callers and tests
// can branch on, and the text the error displays. Codec callers see it as an
// errors::Error carrying the same text.

#include <cstdint>
#include <expected>
#include <string>

#include "errors/error.h"

namespace codec {

enum class PayloadErrorKind : std::uint8_t {
  Message,  // a check that builds its own text
  Io,       // the byte source failed or ran dry
  SequenceMustHaveLength,
  LebOverflow,
  InvalidBoolEncoding,
  InvalidCharEncoding,
  InvalidUtf8Encoding,
  InvalidTagEncoding,
  NumberOutOfRange,
};

class PayloadCodecError {
 public:
  static PayloadCodecError message(std::string text) {
    return {PayloadErrorKind::Message, std::move(text)};
  }
  static PayloadCodecError io(std::string text) { return {PayloadErrorKind::Io, std::move(text)}; }
  // The source ended before the value did.
  static PayloadCodecError short_input() { return io("failed to fill whole buffer"); }
  // Every kind but Message and Io has a fixed text.
  static PayloadCodecError of_kind(PayloadErrorKind kind);
  // "invalid value: integer `7`, expected variant index 0 <= i < 4".
  static PayloadCodecError invalid_value(std::uint64_t value, std::string_view expected);
  static PayloadCodecError invalid_variant(std::uint64_t index, std::size_t variant_count);

  PayloadErrorKind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  errors::Error to_error() const { return errors::Error(text_); }

  friend bool operator==(const PayloadCodecError&, const PayloadCodecError&) = default;

 private:
  PayloadCodecError(PayloadErrorKind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  PayloadErrorKind kind_;
  std::string text_;
};

template <class T = void>
using PayloadResult = std::expected<T, PayloadCodecError>;

inline std::unexpected<PayloadCodecError> payload_fail(PayloadCodecError error) {
  return std::unexpected(std::move(error));
}

}  // namespace codec
