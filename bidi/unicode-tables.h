#pragma once

// Constant tables generated from the Unicode Character Database by
// scripts/gen-bidi-tables.py (see unicode_tables.cpp). All are sorted by code
// point and searched by binary search.

#include <span>
#include <string_view>

#include "bidi/bidi-class.h"

namespace bidi::tables {

// An inclusive range of code points of one class. Ranges do not overlap;
// LeftToRight, the class of everything outside them, has no ranges.
struct ClassRange {
  char32_t first;
  char32_t last;
  BidiClass bidi_class;
};

enum class BracketType : std::uint8_t { Open, Close };

struct BracketEntry {
  char32_t code_point;
  char32_t paired_bracket;
  BracketType type;
};

struct MirrorEntry {
  char32_t code_point;
  char32_t mirrored;
};

extern const std::string_view unicode_version;
extern const std::span<const ClassRange> class_ranges;
extern const std::span<const BracketEntry> brackets;
extern const std::span<const MirrorEntry> mirrors;

}  // namespace bidi::tables
