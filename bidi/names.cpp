/*
 * Turns the enums into the names used in trace output and parses paragraph direction hints back
 * from theirs. Classes and hints are looked up by their numeric value, so both tables must stay in
 * the order of their enums. The returned views point at string literals and never expire.
 */
#include <array>

#include "bidi/bidi-class.h"
#include "bidi/level.h"
#include "bidi/level-stack.h"
#include "bidi/paragraph-direction.h"

namespace bidi {

namespace {

// A missing name would still compile and leave an empty view at the end; one too many does not
// compile.
constexpr std::array<std::string_view, bidi_class_count> class_names = {
    "ArabicLetter",         "ArabicNumber",          "BoundaryNeutral",
    "CommonSeparator",      "EuropeanNumber",        "EuropeanSeparator",
    "EuropeanTerminator",   "FirstStrongIsolate",    "LeftToRight",
    "LeftToRightEmbedding", "LeftToRightIsolate",    "LeftToRightOverride",
    "NonspacingMark",       "OtherNeutral",          "ParagraphSeparator",
    "PopDirectionalFormat", "PopDirectionalIsolate", "RightToLeft",
    "RightToLeftEmbedding", "RightToLeftIsolate",    "RightToLeftOverride",
    "SegmentSeparator",     "WhiteSpace",
};

constexpr std::array<std::string_view, 4> hint_names = {
    "LeftToRight", "RightToLeft", "AutoLeftToRight", "AutoRightToLeft"};

}  // namespace

std::string_view bidi_class_name(BidiClass value) {
  auto n = static_cast<std::size_t>(value);
  return n < class_names.size() ? class_names[n] : std::string_view("?");
}

std::string_view direction_name(Direction value) {
  return value == Direction::RightToLeft ? "RightToLeft" : "LeftToRight";
}

std::string_view override_status_name(OverrideStatus value) {
  switch (value) {
    case OverrideStatus::LTR:
      return "LTR";
    case OverrideStatus::RTL:
      return "RTL";
    case OverrideStatus::Neutral:
      break;
  }
  return "Neutral";
}

std::string_view paragraph_direction_hint_name(ParagraphDirectionHint value) {
  auto n = static_cast<std::size_t>(value);
  return n < hint_names.size() ? hint_names[n] : std::string_view("?");
}

// The match is exact, including case. The position found is the enum value: "AutoLeftToRight" is
// at index 2 and gives the hint with value 2. The "?" placeholder gives nullopt.
std::optional<ParagraphDirectionHint> parse_paragraph_direction_hint(std::string_view text) {
  for (std::size_t n = 0; n < hint_names.size(); ++n) {
    if (hint_names[n] == text) return static_cast<ParagraphDirectionHint>(n);
  }
  return std::nullopt;
}

}  // namespace bidi
