#pragma once

// A requested font and the scales it is described on: weight, stretch,
// style, and the FreeType rendering choices a request may carry. These are
// configuration values; the font stack only reads them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/appearance/font-enums.h"

namespace font {

// The 100..1000 weight scale: 400 regular, 700 bold.
using FontWeight = std::uint16_t;
inline constexpr FontWeight kRegularWeight = 400;
inline constexpr FontWeight kBoldWeight = 700;

// The configuration's own scales.
using FontStretch = config::FontStretch;
using FontStyle = config::FontStyle;
// The values are FreeType's render modes.
using FreeTypeLoadTarget = config::FreeTypeLoadTarget;

// FreeType load-flag bits (FT_LOAD_*), added to the ones the stack chooses.
using FreeTypeLoadFlags = std::int32_t;

std::string_view to_string(FontStretch stretch);
std::string_view to_string(FontStyle style);
std::string_view to_string(FreeTypeLoadTarget target);
// The name in double quotes for a named weight ("\"Bold\"" for 700), else the
// number ("450").
std::string weight_text(FontWeight weight);
// "DEFAULT", or the names of the set flags joined by "|" ("NO_HINTING|NO_BITMAP");
// bits without a name are left out.
std::string load_flags_text(FreeTypeLoadFlags flags);

struct FontAttributes {
  std::string family;
  FontWeight weight = kRegularWeight;
  FontStretch stretch = FontStretch::Normal;
  FontStyle style = FontStyle::Normal;
  // Made up by the font stack (for example for fallback), not asked for.
  bool is_synthetic = false;
  std::optional<std::vector<std::string>> harfbuzz_features;
  std::optional<FreeTypeLoadTarget> freetype_load_target;
  std::optional<FreeTypeLoadTarget> freetype_render_target;
  std::optional<FreeTypeLoadFlags> freetype_load_flags;
  std::optional<double> scale;
  std::optional<bool> assume_emoji_presentation;

  friend bool operator==(const FontAttributes&, const FontAttributes&) = default;

  // `FontAttributes { family: "Fira Code", weight: 700, ... }`, for messages.
  std::string to_string() const;
};

// For sets of requests; hashes the fields that usually differ.
struct FontAttributesHash {
  std::size_t operator()(const FontAttributes& attributes) const;
};

}  // namespace font
