/*
 * Compares parsed colours, converts them to the form cells keep, and prints the two cell forms.
 * Each switch lists every kind of its enum, so the return after it is reached only for a value
 * outside the enum.
 */
#include "cell/color-attribute.h"

#include <fmt/format.h>

namespace cell {

bool operator==(const ColorSpec& a, const ColorSpec& b) {
  if (a.kind != b.kind) return false;
  // Only the field that the kind uses is compared, so a leftover index in a TrueColor has no
  // effect.
  switch (a.kind) {
    case ColorSpec::Kind::Default: return true;
    case ColorSpec::Kind::PaletteIndex: return a.index == b.index;
    case ColorSpec::Kind::TrueColor: return a.color == b.color;
  }
  return false;
}

ColorAttribute ColorAttribute::from(const ColorSpec& spec) {
  switch (spec.kind) {
    case ColorSpec::Kind::Default: return default_color();
    case ColorSpec::Kind::PaletteIndex: return palette(spec.index);
    // The spec carries no palette index to fall back on, so the default colour takes that role.
    case ColorSpec::Kind::TrueColor: return true_color_with_default_fallback(spec.color);
  }
  return default_color();
}

std::string ColorAttribute::debug_string() const {
  switch (kind) {
    case Kind::TrueColorWithPaletteFallback:
      return fmt::format("TrueColorWithPaletteFallback({}, {})", color.debug_string(), index);
    case Kind::TrueColorWithDefaultFallback:
      return fmt::format("TrueColorWithDefaultFallback({})", color.debug_string());
    case Kind::PaletteIndex: return fmt::format("PaletteIndex({})", index);
    case Kind::Default: return "Default";
  }
  return {};
}

std::string SmallColor::debug_string() const {
  return is_palette() ? fmt::format("PaletteIndex({})", index) : std::string("Default");
}

}  // namespace cell
