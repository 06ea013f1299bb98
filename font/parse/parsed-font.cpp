// Copying, comparing and printing parsed fonts.

#include "font/parse/parsed-font.h"

#include <fmt/format.h>

namespace font {

bool operator==(const ParsedFont& a, const ParsedFont& b) {
  return a.stretch == b.stretch && a.weight == b.weight && a.style == b.style &&
         a.names == b.names;
}

std::weak_ordering operator<=>(const ParsedFont& a, const ParsedFont& b) {
  if (auto c = a.names.family <=> b.names.family; c != 0) return c;
  if (auto c = a.stretch <=> b.stretch; c != 0) return c;
  if (auto c = a.weight <=> b.weight; c != 0) return c;
  if (auto c = a.style <=> b.style; c != 0) return c;
  if (auto c = source_text(a.handle.source) <=> source_text(b.handle.source); c != 0) return c;
  if (auto c = a.handle.index <=> b.handle.index; c != 0) return c;
  if (auto c = a.handle.variation <=> b.handle.variation; c != 0) return c;
  return compare_origins(a.handle.origin, b.handle.origin) <=> 0;
}

std::string ParsedFont::to_string() const {
  return fmt::format("{} ({} {} {}) {}", names.full_name, weight, font::to_string(stretch),
                     font::to_string(style), handle.to_string());
}

}  // namespace font
