// Names of stretches, styles, weights, load targets and load flags; the
// text and hash of a request.

#include "font/parse/font-attributes.h"

#include <array>
#include <functional>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace font {

// Without a default case the compiler can warn when an enumerator is added but not named here.
std::string_view to_string(FontStretch stretch) {
  switch (stretch) {
    case FontStretch::UltraCondensed: return "UltraCondensed";
    case FontStretch::ExtraCondensed: return "ExtraCondensed";
    case FontStretch::Condensed: return "Condensed";
    case FontStretch::SemiCondensed: return "SemiCondensed";
    case FontStretch::Normal: return "Normal";
    case FontStretch::SemiExpanded: return "SemiExpanded";
    case FontStretch::Expanded: return "Expanded";
    case FontStretch::ExtraExpanded: return "ExtraExpanded";
    case FontStretch::UltraExpanded: return "UltraExpanded";
  }
  // Reached only by a value that matches no enumerator.
  return "Normal";
}

std::string_view to_string(FontStyle style) {
  switch (style) {
    case FontStyle::Normal: return "Normal";
    case FontStyle::Italic: return "Italic";
    case FontStyle::Oblique: return "Oblique";
  }
  return "Normal";
}

std::string_view to_string(FreeTypeLoadTarget target) {
  switch (target) {
    case FreeTypeLoadTarget::Normal:
      return "Normal";
    case FreeTypeLoadTarget::Light:
      return "Light";
    case FreeTypeLoadTarget::Mono:
      return "Mono";
    case FreeTypeLoadTarget::HorizontalLcd:
      return "HorizontalLcd";
    case FreeTypeLoadTarget::VerticalLcd:
      return "VerticalLcd";
  }
  return "Normal";
}

// Only exact values get a name: 700 gives "Bold" in quotes, 701 gives the bare number. The quotes
// are part of the result, so the listing code inserts it without adding its own.
std::string weight_text(FontWeight weight) {
  static constexpr std::array<std::pair<FontWeight, std::string_view>, 12> kNamed{{
      {100, "Thin"},
      {200, "ExtraLight"},
      {300, "Light"},
      {350, "DemiLight"},
      {380, "Book"},
      {400, "Regular"},
      {500, "Medium"},
      {600, "DemiBold"},
      {700, "Bold"},
      {800, "ExtraBold"},
      {900, "Black"},
      {1000, "ExtraBlack"},
  }};
  for (const auto& [value, name] : kNamed) {
    if (value == weight) return fmt::format("\"{}\"", name);
  }
  return std::to_string(weight);
}

// Names follow the table, not the numeric order of the bits: 0x1000002 gives "NO_HINTING|NO_SVG".
std::string load_flags_text(FreeTypeLoadFlags flags) {
  // The order in which the configuration writes them.
  static constexpr std::array<std::pair<FreeTypeLoadFlags, std::string_view>, 7> kNamed{{
      {0x2, "NO_HINTING"},
      {0x8, "NO_BITMAP"},
      {0x1000000, "NO_SVG"},
      {0x800000, "SVG_ONLY"},
      {0x20, "FORCE_AUTOHINT"},
      {0x1000, "MONOCHROME"},
      {0x8000, "NO_AUTOHINT"},
  }};
  std::string text;
  for (const auto& [bit, name] : kNamed) {
    if ((flags & bit) == 0) continue;
    if (!text.empty()) text += '|';
    text += name;
  }
  // "DEFAULT" stands for zero and also for a value whose set bits all lack a name, such as 0x4.
  return text.empty() ? "DEFAULT" : text;
}

// The family is quoted and escaped by {:?}, while the weight is printed as a plain number rather
// than through weight_text.
std::string FontAttributes::to_string() const {
  // An unset optional reads None; a set one is handed to the field's own formatter, so a scale of
  // 1.5 reads Some(1.5).
  const auto optional_text = [](const auto& value, auto&& show) -> std::string {
    return value ? fmt::format("Some({})", show(*value)) : "None";
  };
  const auto target = [](FreeTypeLoadTarget t) { return font::to_string(t); };
  return fmt::format(
      "FontAttributes {{ family: {:?}, weight: {}, stretch: {}, style: {}, is_synthetic: {}, "
      "harfbuzz_features: {}, freetype_load_target: {}, freetype_render_target: {}, "
      "freetype_load_flags: {}, scale: {}, assume_emoji_presentation: {} }}",
      family, weight, font::to_string(stretch), font::to_string(style), is_synthetic,
      optional_text(harfbuzz_features,
                    [](const auto& features) { return fmt::format("{}", features); }),
      optional_text(freetype_load_target, target), optional_text(freetype_render_target, target),
      optional_text(freetype_load_flags, load_flags_text),
      optional_text(scale, [](double s) { return fmt::format("{}", s); }),
      optional_text(assume_emoji_presentation, [](bool b) { return b ? "true" : "false"; }));
}

// The optional fields are left out. Equal requests still hash alike, as the hash requires, and
// requests that differ only in, say, scale share a hash and are told apart by operator==. A field
// added here must also take part in that comparison.
std::size_t FontAttributesHash::operator()(const FontAttributes& attributes) const {
  std::size_t hash = std::hash<std::string>{}(attributes.family);
  // Each step depends on the running hash, so the order of the mix calls is part of the result and
  // equal numbers in different fields do not simply cancel out.
  const auto mix = [&](std::size_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  };
  mix(attributes.weight);
  mix(static_cast<std::size_t>(attributes.stretch));
  mix(static_cast<std::size_t>(attributes.style));
  mix(attributes.is_synthetic ? 1 : 0);
  return hash;
}

}  // namespace font
