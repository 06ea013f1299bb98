/*
 * Completes font lists with fallbacks, derives italic, bold and dimmer variants of a text style,
 * and shortens font family names. The style methods leave their object unchanged and return
 * altered copies, so one configured style can be the base of several variants. The three variants
 * share a helper that applies a change to each font and marks it synthetic.
 */
#include "config/appearance/text-style.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "utf8/white-space.h"

namespace config {

std::string FontAttributes::display_text() const {
  return fmt::format("corvane.font('{}', {{weight={}, stretch='{}', style={}}})", family,
                     weight.display_text(), dynamic_value::enum_name(stretch),
                     dynamic_value::enum_name(style));
}

TextStyle TextStyle::default_style() { return TextStyle{{FontAttributes{}}, std::nullopt}; }

std::vector<FontAttributes> TextStyle::font_with_fallback() const {
  std::vector<FontAttributes> fonts = font;
  const FontAttributes default_font;
  // A bold JetBrains Mono entry does not equal the default font, so the regular one is still
  // appended. The flag is set only after this search.
  if (std::find(fonts.begin(), fonts.end(), default_font) == fonts.end()) {
    FontAttributes fallback = default_font;
    fallback.is_fallback = true;
    fonts.push_back(std::move(fallback));
  }
  for (std::string_view family : {kEmojiFallbackFamily, kSymbolsFallbackFamily}) {
    FontAttributes fallback;
    fallback.family = family;
    fallback.is_fallback = true;
    fonts.push_back(std::move(fallback));
  }
  return fonts;
}

TextStyle TextStyle::strip_first_family() const {
  TextStyle out = *this;
  if (!out.font.empty()) out.font.front().family = reduce_family_name(out.font.front().family);
  return out;
}

namespace {

template <class Change>
TextStyle synthetic(const TextStyle& style, Change change) {
  TextStyle out = style;
  for (FontAttributes& font : out.font) {
    change(font);
    font.is_synthetic = true;
  }
  return out;
}

}  // namespace

TextStyle TextStyle::as_italic() const {
  return synthetic(*this, [](FontAttributes& font) { font.style = FontStyle::Italic; });
}

TextStyle TextStyle::as_bold() const {
  return synthetic(*this, [](FontAttributes& font) {
    // The sum is clamped before it is narrowed to 16 bits: 65300 becomes 65535, where a plain cast
    // of 65700 would wrap round to 164.
    const unsigned raised = font.weight.value() + 400u;
    font.weight = FontWeight(static_cast<std::uint16_t>(
        std::min<unsigned>(raised, std::numeric_limits<std::uint16_t>::max())));
  });
}

TextStyle TextStyle::as_half_bright() const {
  return synthetic(*this, [](FontAttributes& font) {
    const std::uint16_t weight = font.weight.value();
    // Comparing first keeps the subtraction from going below zero: 400 becomes 100, and 200
    // becomes 0.
    font.weight = FontWeight(weight > 300 ? static_cast<std::uint16_t>(weight - 300) : 0);
  });
}

std::string reduce_family_name(std::string_view family) {
  static constexpr std::string_view kWords[] = {
      "Black",  "Bold",  "Book",   "Condensed", "Demi", "Expanded", "Extra",
      "Italic", "Light", "Medium", "Regular",   "Semi", "Thin",     "Ultra"};
  std::string_view text = family;
  // The words are tried in a fixed order, so one pass may not be enough: "Fira Code Bold Italic"
  // loses "Italic" in the first pass and "Bold" in the second, and the third changes nothing and
  // ends the loop. A name made up only of these words ends up empty.
  while (true) {
    const std::string_view before = text;
    for (std::string_view word : kWords) {
      text = utf8::trim_white_space(text);
      while (text.ends_with(word)) text.remove_suffix(word.size());
    }
    if (text == before) break;
  }
  return std::string(utf8::trim_white_space(text));
}

}  // namespace config
