#pragma once

// The Bidi_Class property of a character and its lookup.

#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace bidi {

// Numbered in the alphabetical order of the property's long names.
enum class BidiClass : std::uint8_t {
  ArabicLetter,          // AL
  ArabicNumber,          // AN
  BoundaryNeutral,       // BN
  CommonSeparator,       // CS
  EuropeanNumber,        // EN
  EuropeanSeparator,     // ES
  EuropeanTerminator,    // ET
  FirstStrongIsolate,    // FSI
  LeftToRight,           // L
  LeftToRightEmbedding,  // LRE
  LeftToRightIsolate,    // LRI
  LeftToRightOverride,   // LRO
  NonspacingMark,        // NSM
  OtherNeutral,          // ON
  ParagraphSeparator,    // B
  PopDirectionalFormat,  // PDF
  PopDirectionalIsolate, // PDI
  RightToLeft,           // R
  RightToLeftEmbedding,  // RLE
  RightToLeftIsolate,    // RLI
  RightToLeftOverride,   // RLO
  SegmentSeparator,      // S
  WhiteSpace,            // WS
};

inline constexpr int bidi_class_count = 23;

// The long name, e.g. "ArabicLetter".
std::string_view bidi_class_name(BidiClass value);

// The class of a code point; code points outside every table range (and values
// that are not Unicode scalar values) are LeftToRight.
BidiClass bidi_class_for_char(char32_t code_point);

// FSI, LRI, RLI.
constexpr bool is_isolate_initiator(BidiClass c) {
  return c == BidiClass::FirstStrongIsolate || c == BidiClass::LeftToRightIsolate ||
         c == BidiClass::RightToLeftIsolate;
}

// Neutrals and isolate formatting characters: B, S, WS, ON, FSI, LRI, RLI, PDI.
constexpr bool is_neutral_or_isolate(BidiClass c) {
  switch (c) {
    case BidiClass::ParagraphSeparator:
    case BidiClass::SegmentSeparator:
    case BidiClass::WhiteSpace:
    case BidiClass::OtherNeutral:
    case BidiClass::FirstStrongIsolate:
    case BidiClass::LeftToRightIsolate:
    case BidiClass::RightToLeftIsolate:
    case BidiClass::PopDirectionalIsolate:
      return true;
    default:
      return false;
  }
}

// The classes that explicit-level removal takes out: BN, LRE, LRO, PDF, RLE, RLO.
constexpr bool is_removed_class(BidiClass c) {
  switch (c) {
    case BidiClass::BoundaryNeutral:
    case BidiClass::LeftToRightEmbedding:
    case BidiClass::LeftToRightOverride:
    case BidiClass::PopDirectionalFormat:
    case BidiClass::RightToLeftEmbedding:
    case BidiClass::RightToLeftOverride:
      return true;
    default:
      return false;
  }
}

}  // namespace bidi

template <>
struct fmt::formatter<bidi::BidiClass> : fmt::formatter<std::string_view> {
  auto format(bidi::BidiClass value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(bidi::bidi_class_name(value), ctx);
  }
};
