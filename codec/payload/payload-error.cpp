#include "codec/payload/payload-error.h"

#include <fmt/format.h>

namespace codec {

PayloadCodecError PayloadCodecError::of_kind(PayloadErrorKind kind) {
  switch (kind) {
    case PayloadErrorKind::Message:
    case PayloadErrorKind::Io:
      break;
    case PayloadErrorKind::SequenceMustHaveLength:
      return {kind, "SequenceMustHaveLength"};
    case PayloadErrorKind::LebOverflow:
      return {kind, "LEB128 Overflow"};
    case PayloadErrorKind::InvalidBoolEncoding:
      return {kind, "Invalid Bool Encoding"};
    case PayloadErrorKind::InvalidCharEncoding:
      return {kind, "Invalid char encoding"};
    case PayloadErrorKind::InvalidUtf8Encoding:
      return {kind, "InvalidUtf8Encoding"};
    case PayloadErrorKind::InvalidTagEncoding:
      return {kind, "InvalidTagEncoding"};
    case PayloadErrorKind::NumberOutOfRange:
      return {kind, "NumberOutOfRange"};
  }
  return {kind, ""};
}

PayloadCodecError PayloadCodecError::invalid_value(std::uint64_t value, std::string_view expected) {
  return message(fmt::format("invalid value: integer `{}`, expected {}", value, expected));
}

PayloadCodecError PayloadCodecError::invalid_variant(std::uint64_t index,
                                                     std::size_t variant_count) {
  return invalid_value(index, fmt::format("variant index 0 <= i < {}", variant_count));
}

}  // namespace codec
