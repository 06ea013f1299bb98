// Names of stretches and styles.

#include "font/parse/font-attributes.h"

namespace font {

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

}  // namespace font
