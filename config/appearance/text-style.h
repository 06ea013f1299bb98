#pragma once

// Font requests of the configuration: one font (FontAttributes), a list of
// them with an optional text colour (TextStyle: the options `font`,
// `char_select_font`, the window frame's title font, ...), and a style
// chosen by the attributes of a cell (StyleRule, the option `font_rules`).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cell/attribute-enums.h"
#include "config/appearance/font-enums.h"
#include "config/appearance/font-weight.h"
#include "config/appearance/freetype-load-flags.h"
#include "config/appearance/rgba-color.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"

namespace config {

// The family every font list falls back to, and the two always appended.
inline constexpr std::string_view kDefaultFontFamily = "JetBrains Mono";
inline constexpr std::string_view kEmojiFallbackFamily = "Noto Color Emoji";
inline constexpr std::string_view kSymbolsFallbackFamily = "Symbols Nerd Font Mono";

// The default is the default font: JetBrains Mono, regular.
struct FontAttributes {
  std::string family{kDefaultFontFamily};
  FontWeight weight;
  FontStretch stretch = FontStretch::Normal;
  FontStyle style = FontStyle::Normal;
  // Appended as a fallback rather than asked for by the user.
  bool is_fallback = false;
  // Derived from another entry (a bold or italic variant).
  bool is_synthetic = false;
  // Per-font counterparts of the options of the same names.
  std::optional<std::vector<std::string>> harfbuzz_features;
  std::optional<FreeTypeLoadTarget> freetype_load_target;
  std::optional<FreeTypeLoadTarget> freetype_render_target;
  std::optional<FreeTypeLoadFlags> freetype_load_flags;
  std::optional<dynamic_value::NotNan> scale;
  std::optional<bool> assume_emoji_presentation;

  static constexpr auto schema() {
    using dynamic_value::field;
    using A = FontAttributes;
    return dynamic_value::record(
        "FontAttributes", field("family", &A::family).required(), field("weight", &A::weight),
        field("stretch", &A::stretch), field("style", &A::style),
        field("is_fallback", &A::is_fallback).required(),
        field("is_synthetic", &A::is_synthetic).required(),
        field("harfbuzz_features", &A::harfbuzz_features),
        field("freetype_load_target", &A::freetype_load_target),
        field("freetype_render_target", &A::freetype_render_target),
        field("freetype_load_flags", &A::freetype_load_flags), field("scale", &A::scale),
        field("assume_emoji_presentation", &A::assume_emoji_presentation));
  }

  // As users read it in messages:
  // corvane.font('Fira Code', {weight="Bold", stretch='Normal', style=Normal})
  std::string display_text() const;

  friend bool operator==(const FontAttributes&, const FontAttributes&) = default;
};

struct TextStyle {
  std::vector<FontAttributes> font;  // most preferred first
  // Replaces the foreground of text drawn in this style.
  std::optional<RgbaColor> foreground;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("TextStyle", field("font", &TextStyle::font),
                                 field("foreground", &TextStyle::foreground));
  }

  // One default font and no foreground: the option `font` when not given.
  // (A TextStyle read from a table without `font` has no font at all.)
  static TextStyle default_style();

  // The font list with the fallbacks appended: the default font (as a
  // fallback) unless an entry equals it in every field, then the emoji and
  // symbols fonts, every time.
  std::vector<FontAttributes> font_with_fallback() const;

  // A copy whose first font has its family reduced to the base family
  // (reduce_family_name).
  TextStyle strip_first_family() const;

  // Copies in which every font is marked synthetic and has the italic
  // style, 400 more weight (at most 65535), or 300 less weight (at least 0).
  TextStyle as_italic() const;
  TextStyle as_bold() const;
  TextStyle as_half_bright() const;

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Style words ("Bold", "Italic", "Condensed", ...) removed from the end of a
// family name, repeatedly, and the result trimmed: "Fira Code Bold Italic"
// becomes "Fira Code". Exact, case-sensitive words.
std::string reduce_family_name(std::string_view family);

// The style of cells whose attributes meet every present condition.
struct StyleRule {
  std::optional<cell::Intensity> intensity;
  std::optional<cell::Underline> underline;
  std::optional<bool> italic;
  std::optional<cell::Blink> blink;
  std::optional<bool> reverse;
  std::optional<bool> strikethrough;
  std::optional<bool> invisible;
  TextStyle font;

  static constexpr auto schema() {
    using dynamic_value::field;
    using R = StyleRule;
    return dynamic_value::record(
        "StyleRule", field("intensity", &R::intensity), field("underline", &R::underline),
        field("italic", &R::italic), field("blink", &R::blink), field("reverse", &R::reverse),
        field("strikethrough", &R::strikethrough), field("invisible", &R::invisible),
        field("font", &R::font).required());
  }

  friend bool operator==(const StyleRule&, const StyleRule&) = default;
};

}  // namespace config
