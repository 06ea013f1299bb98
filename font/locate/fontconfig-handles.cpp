// From fontconfig patterns to font handles, the monospace filter of listings,
// and the fontconfig values of weights and styles.

#include <array>
#include <utility>

#include "font/locate/fontconfig-locator.h"

namespace font::locate {

// Translates between fontconfig's values and the program's own. On the way in, a requested weight
// and style become the numbers that a match pattern takes; on the way out, listed patterns are
// filtered by spacing and turned into handles that the parser can open. A pattern without a file
// or an index gives an error, while one without a charset gives a handle with no coverage. The
// functions share no state.
errors::Result<FontDataHandle> handle_from_pattern(const Pattern& pattern,
                                                   std::optional<std::string> family) {
  auto file = pattern.get_string(FC_FILE);
  if (!file) return std::unexpected(std::move(file).error());
  auto index = pattern.get_integer(FC_INDEX);
  if (!index) return std::unexpected(std::move(index).error());
  std::optional<RangeSet> coverage;
  if (auto charset = pattern.get_charset(FC_CHARSET)) coverage = charset_to_ranges(*charset);
  // Unsigned, so that the shift below brings in zeros. Index 0x00020001 splits into face 1 and
  // named instance 2.
  const auto bits = static_cast<std::uint32_t>(*index);
  FontOrigin origin = FontConfigOrigin{};
  if (family) origin = FontConfigMatchOrigin{std::move(*family)};
  return FontDataHandle{.source = OnDiskSource{std::move(*file)},
                        .index = bits & 0xFFFF,
                        .variation = bits >> 16,
                        .origin = std::move(origin),
                        .coverage = std::move(coverage)};
}

std::vector<Pattern> monospace_patterns(const FontSet& fonts) {
  std::vector<Pattern> kept;
  for (FcPattern* font : fonts.patterns()) {
    // Takes a reference of its own, so that the kept patterns can outlive the font set they came
    // from.
    Pattern pattern = Pattern::reference(font);
    const auto spacing = pattern.get_integer(FC_SPACING);
    if (!spacing || *spacing == FC_DUAL || *spacing == FC_MONO || *spacing == FC_CHARCELL) {
      kept.push_back(std::move(pattern));
    }
  }
  return kept;
}

int fontconfig_weight(FontWeight weight) {
  // The first row whose bound the weight is below applies.
  static constexpr std::array<std::pair<FontWeight, int>, 10> kBelow{{
      {101, FC_WEIGHT_THIN},
      {201, FC_WEIGHT_EXTRALIGHT},
      {301, FC_WEIGHT_LIGHT},
      {381, FC_WEIGHT_BOOK},
      {401, FC_WEIGHT_REGULAR},
      {501, FC_WEIGHT_MEDIUM},
      {601, FC_WEIGHT_DEMIBOLD},
      {701, FC_WEIGHT_BOLD},
      {801, FC_WEIGHT_EXTRABOLD},
      {901, FC_WEIGHT_BLACK},
  }};
  // The bounds rise, so the first hit is the narrowest: 400 is not below 381 but is below 401,
  // which gives regular, while 350 gives book.
  for (const auto& [bound, fc_weight] : kBelow) {
    if (weight < bound) return fc_weight;
  }
  // Weights of 901 and more.
  return FC_WEIGHT_EXTRABLACK;
}

int fontconfig_slant(FontStyle style) {
  switch (style) {
    case FontStyle::Normal:
      return FC_SLANT_ROMAN;
    case FontStyle::Italic:
      return FC_SLANT_ITALIC;
    case FontStyle::Oblique:
      return FC_SLANT_OBLIQUE;
  }
  return FC_SLANT_ROMAN;
}

}  // namespace font::locate
