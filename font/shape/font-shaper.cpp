// Making the shaper the configuration selects.

#include "font/shape/font-shaper.h"

#include "font/shape/harfbuzz-shaper.h"

namespace font::shape {

// Turns the configured shaper selection into a shaper behind the common interface, passing on the
// error when it cannot be made.
errors::Result<std::unique_ptr<FontShaper>> new_shaper(const raster::FontOptions& options,
                                                       std::span<const ParsedFont> fonts) {
  switch (options.font_shaper) {
    case FontShaperSelection::Harfbuzz: {
      auto shaper = HarfbuzzShaper::create(fonts, options);
      if (!shaper) return std::unexpected(std::move(shaper).error());
      return std::unique_ptr<FontShaper>(std::move(*shaper));
    }
    case FontShaperSelection::Allsorts:
      return errors::fail("The incomplete Allsorts shaper has been removed");
  }
  // Reached only when the value matches no enumerator, such as a number cast to the enum; it is
  // reported as its integer.
  return errors::failf("unknown font shaper selection {}", static_cast<int>(options.font_shaper));
}

}  // namespace font::shape
