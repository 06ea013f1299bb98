// Reading the embedded glyph-name table into its list and its map.

#include "vantile/nerd-fonts/nerd-font-glyphs.h"

#include <charconv>
#include <vector>

#include "errors/panic.h"
#include "vantile/nerd-fonts/embedded-glyph-table.h"

namespace vantile {

namespace {

// The size of the table as shipped; the map is sized for it up front.
constexpr std::size_t kGlyphCount = 10751;

std::string_view embedded_text() {
  const auto tables = embedded_glyph_tables();
  if (tables.size() != 1) errors::panic("the nerd font glyph table is not embedded");
  const auto bytes = tables.front().data;
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The embedded file is part of the build, so a row that does not parse is a
// broken build, not bad input.
NerdFontGlyph parse_row(std::string_view row, std::size_t line) {
  const auto tab = row.find('\t');
  if (tab == std::string_view::npos || tab == 0) {
    errors::panicf("nerd font glyph table line {} has no name", line);
  }
  const std::string_view hex = row.substr(tab + 1);
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (ec != std::errc() || end != hex.data() + hex.size() || hex.empty() || value > 0x10FFFF) {
    errors::panicf("nerd font glyph table line {} has a bad code point", line);
  }
  return {row.substr(0, tab), static_cast<char32_t>(value)};
}

std::vector<NerdFontGlyph> read_table() {
  std::vector<NerdFontGlyph> glyphs;
  glyphs.reserve(kGlyphCount);
  std::string_view text = embedded_text();
  std::size_t line = 0;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    const std::string_view row = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++line;
    if (!row.empty()) glyphs.push_back(parse_row(row, line));
  }
  return glyphs;
}

}  // namespace

std::span<const NerdFontGlyph> nerd_font_glyphs() {
  static const std::vector<NerdFontGlyph> glyphs = read_table();
  return glyphs;
}

const std::unordered_map<std::string_view, char32_t>& nerd_fonts() {
  static const auto map = [] {
    std::unordered_map<std::string_view, char32_t> names;
    names.reserve(kGlyphCount);
    for (const NerdFontGlyph& glyph : nerd_font_glyphs())
      names.emplace(glyph.name, glyph.code_point);
    return names;
  }();
  return map;
}

std::optional<char32_t> nerd_font_glyph(std::string_view name) {
  const auto& names = nerd_fonts();
  const auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

}  // namespace vantile
