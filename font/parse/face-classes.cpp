// The word tables that turn a face's full name into weight, stretch and style.

#include "font/parse/face-classes.h"

#include <utf8proc.h>

#include <utility>

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace font {
namespace {

// Tried in order; the first word the name contains decides.
constexpr std::pair<std::string_view, FontWeight> kWeightWords[] = {
    {"extrablack", 1000}, {"black", 900},     {"extrabold", 800},  {"demibold", 600},
    {"bold", 700},        {"medium", 500},    {"book", 380},       {"demilight", 350},
    {"extralight", 200},  {"light", 300},     {"thin", 100},
};

// Compound words must stay ahead of the plain "condensed" and "expanded", which they contain. For
// "foo semicondensed" the search stops at SemiCondensed; with "condensed" listed first it would
// answer Condensed.
constexpr std::pair<std::string_view, FontStretch> kStretchWords[] = {
    {"ultracondensed", FontStretch::UltraCondensed},
    {"extracondensed", FontStretch::ExtraCondensed},
    {"semicondensed", FontStretch::SemiCondensed},
    {"condensed", FontStretch::Condensed},
    {"semiexpanded", FontStretch::SemiExpanded},
    {"extraexpanded", FontStretch::ExtraExpanded},
    {"ultraexpanded", FontStretch::UltraExpanded},
    {"expanded", FontStretch::Expanded},
};

}  // namespace

// Works on bytes and keeps the length: the bytes of multi-byte UTF-8 sequences lie outside A to Z
// and pass through unchanged.
std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string unicode_lowercase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The loop has no step of its own; next_lossy moves pos past the code point it reads.
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8::next_lossy(text, pos);
    utf8::append(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
  }
  return out;
}

// A set flag outranks the name, which then only separates Oblique from Italic, so a flagged face
// is never Normal. Without the flag the italic words are tried first: "Foo Italic Oblique" gives
// Italic unflagged but Oblique flagged.
FontStyle style_from_name(bool italic_flag, std::string_view full_name) {
  const std::string name = ascii_lowercase(full_name);
  const auto has = [&](std::string_view word) { return name.find(word) != std::string::npos; };
  if (italic_flag) return has("oblique") ? FontStyle::Oblique : FontStyle::Italic;
  if (has("italic") || has("kursiv")) return FontStyle::Italic;
  if (has("oblique")) return FontStyle::Oblique;
  return FontStyle::Normal;
}

// A class other than 400 is returned as it is, even if the name disagrees. With 400, "Foo
// ExtraLight" gives 200, because "extralight" stands before "light" in the table; a name with no
// listed word stays at 400.
FontWeight weight_from_name(std::uint16_t weight_class, std::string_view full_name) {
  if (weight_class != kRegularWeight) return weight_class;
  const std::string name = unicode_lowercase(full_name);
  for (const auto& [word, weight] : kWeightWords) {
    if (name.find(word) != std::string::npos) return weight;
  }
  return kRegularWeight;
}

// Out-of-range classes are clamped to the ends: 0 counts as 1, and anything above 9 as 9.
FontStretch stretch_from_width_class(std::uint16_t width_class) {
  switch (width_class) {
    case 0:
    case 1: return FontStretch::UltraCondensed;
    case 2: return FontStretch::ExtraCondensed;
    case 3: return FontStretch::Condensed;
    case 4: return FontStretch::SemiCondensed;
    case 5: return FontStretch::Normal;
    case 6: return FontStretch::SemiExpanded;
    case 7: return FontStretch::Expanded;
    case 8: return FontStretch::ExtraExpanded;
    default: return FontStretch::UltraExpanded;
  }
}

// Only class 5 lets the name decide: "Foo SemiCondensed" gives SemiCondensed with class 5, but
// Condensed with class 3.
FontStretch stretch_from_name(std::uint16_t width_class, std::string_view full_name) {
  if (width_class != 5) return stretch_from_width_class(width_class);
  const std::string name = unicode_lowercase(full_name);
  for (const auto& [word, stretch] : kStretchWords) {
    if (name.find(word) != std::string::npos) return stretch;
  }
  return FontStretch::Normal;
}

}  // namespace font
