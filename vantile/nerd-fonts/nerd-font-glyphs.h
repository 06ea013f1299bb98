#pragma once

// The Nerd Fonts icons by name ("pl_left_hard_divider", "md_git", ...), for
// scripts and the command palette. The table is read once per process from
// the embedded glyph-name list, on first use, and never changes; the lookups
// may be called from any thread.
//
//   if (auto glyph = vantile::nerd_font_glyph("md_git")) draw(*glyph);

#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace vantile {

struct NerdFontGlyph {
  std::string_view name;
  char32_t code_point = 0;
  friend bool operator==(const NerdFontGlyph&, const NerdFontGlyph&) = default;
};

// Every (name, code point) pair, sorted by name in byte order.
std::span<const NerdFontGlyph> nerd_font_glyphs();

// The same pairs as a map from name to code point.
const std::unordered_map<std::string_view, char32_t>& nerd_fonts();

// The glyph of `name`, or nothing for a name that is not in the table.
std::optional<char32_t> nerd_font_glyph(std::string_view name);

}  // namespace vantile
