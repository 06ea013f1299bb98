// Font listings: parsed fonts written as configuration text, with comments
// that say where each face comes from and what is synthesized for it.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "font/parse/parsed-font.h"
#include "variant-support/overloaded.h"

namespace font {
namespace {

// The entry's table parts that differ from a plain request, in order.
std::string differing_parts(const ParsedFont& font) {
  // Each part starts with ", " so that the result can follow the family directly; a bold italic
  // face gives `, weight="Bold", style="Italic"`. An empty result tells lua_fallback that the
  // family name alone is enough.
  std::string parts;
  // No quotes are written here because weight_text brings them for named weights and leaves them
  // off for numbers.
  if (font.weight != kRegularWeight) parts += ", weight=" + weight_text(font.weight);
  if (font.stretch != FontStretch::Normal) {
    parts += fmt::format(", stretch=\"{}\"", to_string(font.stretch));
  }
  if (font.style != FontStyle::Normal)
    parts += fmt::format(", style=\"{}\"", to_string(font.style));
  // From here on, being set is what counts, not the value: an optional that holds a default value
  // is still written.
  if (font.scale) parts += fmt::format(", scale={}", *font.scale);
  if (font.freetype_load_flags) {
    parts +=
        fmt::format(", freetype_load_flags=\"{}\"", load_flags_text(*font.freetype_load_flags));
  }
  if (font.freetype_load_target) {
    parts += fmt::format(", freetype_load_target=\"{}\"", to_string(*font.freetype_load_target));
  }
  if (font.freetype_render_target) {
    parts +=
        fmt::format(", freetype_render_target=\"{}\"", to_string(*font.freetype_render_target));
  }
  if (font.harfbuzz_features) {
    std::string features;
    for (const std::string& feature : *font.harfbuzz_features) {
      // Each item adds at least its two quotes, so an empty text reliably means the first item,
      // even after an empty feature string. A set but empty list is written as
      // harfbuzz_features={}.
      features += fmt::format("{}\"{}\"", features.empty() ? "" : ", ", feature);
    }
    parts += ", harfbuzz_features={" + features + "}";
  }
  return parts;
}

}  // namespace

std::string FontDataHandle::diagnostic_text() const {
  const std::string where =
      std::visit(variant_support::Overloaded{
                     [](const OnDiskSource&) { return std::string(); },
                     [](const BuiltInSource&) { return std::string("<built-in>"); },
                     [](const MemorySource&) { return std::string("<imported to RAM>"); },
                 },
                 source);
  // An empty text marks a file on disk, the one source shown by its path; the other two get a
  // fixed label instead of their name.
  const std::string shown = where.empty() ? source_text(source) : where;
  // Both numbers appear as soon as one is not zero, so variation 2 of the first face reads index=0
  // variation=2.
  if (index != 0 || variation != 0) {
    return fmt::format("{} index={} variation={}, {}", shown, index, variation,
                       font::to_string(origin));
  }
  return fmt::format("{}, {}", shown, font::to_string(origin));
}

// The trailing space belongs to the result, so a caller can put text straight after it whether or
// not there are aliases.
std::string ParsedFont::aka() const {
  if (names.aliases.empty()) return "";
  return fmt::format("(AKA: {}) ", fmt::join(names.aliases, ", "));
}

// Unlike the fallback listing, this spells out all three attributes even at their defaults, for
// example {weight="Regular", stretch="Normal", style="Normal"}.
std::string ParsedFont::lua_font_expression() const {
  return fmt::format("corvane.font(\"{}\", {{weight={}, stretch=\"{}\", style=\"{}\"}})",
                     names.family, weight_text(weight), font::to_string(stretch),
                     font::to_string(style));
}

// Entries keep the order of the span, each one preceded by its comment lines and followed by a
// blank line. An empty span still gives a complete call with an empty table.
std::string ParsedFont::lua_fallback(std::span<const ParsedFont> fonts) {
  std::string text = "corvane.font_with_fallback({\n";
  for (const ParsedFont& font : fonts) {
    text += "  -- " + font.handle.diagnostic_text() + "\n";
    if (font.synthesize_italic) text += "  -- Will synthesize italics\n";
    // Dim is mentioned only when bold is not synthesized, so an entry never shows both.
    if (font.synthesize_bold) {
      text += "  -- Will synthesize bold\n";
    } else if (font.synthesize_dim) {
      text += "  -- Will synthesize dim\n";
    }
    if (font.assume_emoji_presentation) text += "  -- Assumed to have Emoji Presentation\n";
    if (!font.pixel_sizes.empty()) {
      text += fmt::format("  -- Pixel sizes: [{}]\n", fmt::join(font.pixel_sizes, ", "));
    }
    for (const FontPalette& palette : font.palettes) {
      text += fmt::format("  -- Palette: {} {}", palette.palette_index, palette.name);
      if (palette.usable_with_light_background) text += " (with light bg)";
      if (palette.usable_with_dark_background) text += " (with dark bg)";
      text += "\n";
    }
    for (const std::string& alias : font.names.aliases) {
      text += fmt::format("  -- AKA: \"{}\"\n", alias);
    }
    // A face with no differing parts is written as a plain string, "Fira Code"; a bold one becomes
    // {family="Fira Code", weight="Bold"}.
    const std::string parts = differing_parts(font);
    if (parts.empty()) {
      text += fmt::format("  \"{}\",\n", font.names.family);
    } else {
      text += fmt::format("  {{family=\"{}\"{}}},\n", font.names.family, parts);
    }
    text += "\n";
  }
  return text + "})";
}

}  // namespace font
