#pragma once

// The locator that finds installed fonts through fontconfig's default
// configuration. It keeps nothing between calls: each call builds its
// patterns, asks fontconfig, and releases everything before it returns.
//
// Requests in fontconfig-load.cpp, the listing of every font in
// fontconfig-enumerate.cpp, fallback in fontconfig-fallback.cpp.

#include <optional>
#include <string>
#include <vector>

#include "font/locate/font-locator.h"
#include "font/locate/fontconfig-pattern.h"

namespace font::locate {

class FontconfigLocator final : public FontLocator {
 public:
  explicit FontconfigLocator(raster::FontOptions options = {}) : options_(std::move(options)) {}

  errors::Result<std::vector<ParsedFont>> load_fonts(std::span<const FontAttributes> requests,
                                                     FontAttributesSet& loaded,
                                                     std::uint16_t pixel_size) const override;
  errors::Result<std::vector<ParsedFont>> enumerate_all_fonts() const override;
  errors::Result<std::vector<ParsedFont>> locate_fallback_for_codepoints(
      std::span<const char32_t> codepoints) const override;

 private:
  // The candidates of one request: listed by family, then by PostScript
  // name, and only when both find nothing, fontconfig's own match.
  errors::Result<std::vector<ParsedFont>> candidates_for(const FontAttributes& request) const;
  errors::Result<std::optional<ParsedFont>> matched_by_fontconfig(
      const FontAttributes& request) const;

  raster::FontOptions options_;
};

// The handle of a listed or matched font: its file, and its fontconfig index
// split into face index (low 16 bits) and named instance (the bits above);
// its charset, when it has one, as the handle's coverage. The origin is
// FontConfigMatch of `family` when one is given, else FontConfig.
errors::Result<FontDataHandle> handle_from_pattern(const Pattern& pattern,
                                                   std::optional<std::string> family);

// The fonts of the set whose spacing is dual, mono or charcell, or whose
// spacing is not recorded.
std::vector<Pattern> monospace_patterns(const FontSet& fonts);

// fontconfig's weight for one on the 100..1000 scale, and its slant for a style.
int fontconfig_weight(FontWeight weight);
int fontconfig_slant(FontStyle style);

}  // namespace font::locate
