#pragma once

// The source of installed fonts: which installed faces best satisfy requests,
// which faces are installed at all (for listings), and which can supply code
// points that the loaded fonts lack. One locator is made per font
// configuration and shared with its fallback thread, so implementations are
// called from several threads at once; both here hold no state.
//
//   auto locator = locate::new_locator(FontLocatorSelection::FontConfig, options);
//   auto fonts = (*locator)->load_fonts(requests, loaded, pixel_size);

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "errors/error.h"
#include "font/parse/font-attributes.h"
#include "font/parse/parsed-font.h"
#include "font/raster/font-options.h"

namespace font::locate {

using FontAttributesSet = std::unordered_set<FontAttributes, FontAttributesHash>;

class FontLocator {
 public:
  virtual ~FontLocator() = default;

  // The best installed face for each request that has one; each request
  // that found a face is added to `loaded`.
  virtual errors::Result<std::vector<ParsedFont>> load_fonts(
      std::span<const FontAttributes> requests, FontAttributesSet& loaded,
      std::uint16_t pixel_size) const = 0;
  // Every installed face, sorted.
  virtual errors::Result<std::vector<ParsedFont>> enumerate_all_fonts() const = 0;
  // Installed faces that cover the code points.
  virtual errors::Result<std::vector<ParsedFont>> locate_fallback_for_codepoints(
      std::span<const char32_t> codepoints) const = 0;
};

// The locator of a selection. CoreText and Gdi are other platforms' and are
// refused: "CoreText not compiled in", "Gdi not compiled in".
errors::Result<std::shared_ptr<const FontLocator>> new_locator(
    FontLocatorSelection selection, const raster::FontOptions& options = {});

// Finds nothing: only the configured font directories and the built-in fonts
// are wanted.
class ConfigDirsOnlyLocator final : public FontLocator {
 public:
  errors::Result<std::vector<ParsedFont>> load_fonts(std::span<const FontAttributes>,
                                                     FontAttributesSet&,
                                                     std::uint16_t) const override {
    return std::vector<ParsedFont>{};
  }
  errors::Result<std::vector<ParsedFont>> enumerate_all_fonts() const override {
    return std::vector<ParsedFont>{};
  }
  errors::Result<std::vector<ParsedFont>> locate_fallback_for_codepoints(
      std::span<const char32_t>) const override {
    return std::vector<ParsedFont>{};
  }
};

}  // namespace font::locate
