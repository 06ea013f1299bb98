/*
 * Answers questions about single code points by binary search in the Unicode tables: bidi class,
 * bracket partner and mirror image. The searches rely on ascending order, by last code point for
 * the class ranges and by code point for the others. A code point in no class range counts as
 * left-to-right, while one without a bracket or mirror entry yields nullopt.
 */
#include <algorithm>

#include "bidi/bidi-class.h"
#include "bidi/brackets.h"
#include "bidi/mirroring.h"
#include "bidi/unicode-tables.h"

namespace bidi {

BidiClass bidi_class_for_char(char32_t code_point) {
  const auto& ranges = tables::class_ranges;
  // The first range whose last code point is not below the one looked up.
  auto it = std::lower_bound(ranges.begin(), ranges.end(), code_point,
                             [](const tables::ClassRange& r, char32_t cp) { return r.last < cp; });
  // The search checks the upper end alone; a code point in a gap between ranges lands on the next
  // range and is turned away by its first code point.
  if (it != ranges.end() && it->first <= code_point) return it->bidi_class;
  return BidiClass::LeftToRight;
}

std::optional<BracketInfo> lookup_bracket(char32_t code_point) {
  const auto& entries = tables::brackets;
  auto it = std::lower_bound(
      entries.begin(), entries.end(), code_point,
      [](const tables::BracketEntry& e, char32_t cp) { return e.code_point < cp; });
  if (it == entries.end() || it->code_point != code_point) return std::nullopt;
  return BracketInfo{it->paired_bracket, it->type};
}

bool brackets_match(char32_t expected, char32_t closing) {
  if (expected == closing) return true;
  // These two closing angle brackets are canonically equivalent, so U+2329, which expects U+232A,
  // may also be closed by U+3009.
  return (expected == U'\u232A' && closing == U'\u3009') ||
         (expected == U'\u3009' && closing == U'\u232A');
}

std::optional<char32_t> mirrored_glyph(char32_t code_point) {
  const auto& entries = tables::mirrors;
  auto it = std::lower_bound(
      entries.begin(), entries.end(), code_point,
      [](const tables::MirrorEntry& e, char32_t cp) { return e.code_point < cp; });
  if (it == entries.end() || it->code_point != code_point) return std::nullopt;
  return it->mirrored;
}

}  // namespace bidi
