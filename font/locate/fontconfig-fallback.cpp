// Fallback through fontconfig: the installed fonts that cover code points
// that the loaded fonts lack. Monospaced fonts come first, from listings
// constrained to each monospace spacing; a code point that a font found
// earlier in the same call covers is not asked about again.

#include <vector>

#include <fmt/format.h>

#include "logging/lazy-text.h"
#include "font/locate/fontconfig-locator.h"
#include "font/log-targets.h"
#include "logging/log.h"

namespace font::locate {
namespace {

// "[U+4E00, U+1F600]".
std::string codepoints_text(std::span<const char32_t> codepoints) {
  // The opening bracket makes the size 1, so a larger size below means that an item is already
  // there. No code points give "[]".
  std::string text = "[";
  for (const char32_t c : codepoints) {
    if (text.size() > 1) text += ", ";
    // Pads to at least four hex digits: 0x41 becomes U+0041, while 0x1F600 keeps its five.
    text += fmt::format("U+{:04X}", static_cast<std::uint32_t>(c));
  }
  return text + "]";
}

// Tests one code point as the half-open range [c, c + 1). A font whose coverage cannot be computed
// counts as not covering it, so the caller goes on to ask fontconfig.
bool covered_by_any(const std::vector<ParsedFont>& fonts, char32_t c) {
  RangeSet wanted;
  wanted.add_range(c, c + 1);
  for (const ParsedFont& font : fonts) {
    auto covered = font.coverage_intersection(wanted);
    if (covered && !covered->is_empty()) return true;
  }
  return false;
}

// The listings of one pass: without a spacing, and in the first pass also
// with each monospace spacing.
errors::Result<std::vector<FontSet>> gather(Pattern& pattern, bool first_pass) {
  std::vector<FontSet> sets;
  // This listing has to run before the loop below, which changes the caller's pattern by adding a
  // spacing to it.
  auto unconstrained =
      errors::with_context(pattern.list(), "pattern.list with no spacing constraint");
  if (!unconstrained) return std::unexpected(std::move(unconstrained).error());
  sets.push_back(std::move(*unconstrained));
  if (!first_pass) return sets;
  // The first pass returns four sets, the unconstrained one and one for each spacing. An error in
  // one listing discards them all.
  for (const int spacing : {FC_MONO, FC_DUAL, FC_CHARCELL}) {
    // Adding to a pattern appends a value and does not replace the old one. Without the removal,
    // the dual round would still carry the mono spacing. In the first round there is nothing to
    // remove.
    pattern.remove(FC_SPACING);
    if (auto added = pattern.add_integer(FC_SPACING, spacing); !added) {
      return std::unexpected(std::move(added).error());
    }
    auto listed = errors::with_context(
        pattern.list(), [&] { return fmt::format("pattern.list with spacing={}", spacing); });
    if (!listed) return std::unexpected(std::move(listed).error());
    sets.push_back(std::move(*listed));
  }
  return sets;
}

}  // namespace

errors::Result<std::vector<ParsedFont>> FontconfigLocator::locate_fallback_for_codepoints(
    std::span<const char32_t> codepoints) const {
  logging::trace(kFontconfigLogTarget, "locate_fallback_for_codepoints: {}",
                 logging::LazyText{[&] { return codepoints_text(codepoints); }});
  std::vector<ParsedFont> fonts;
  for (const char32_t c : codepoints) {
    // If the font found for U+4E00 also covers U+4E01, the second code point needs no search of
    // its own.
    if (!fonts.empty() && covered_by_any(fonts, c)) continue;
    // The set holds this single code point and serves both passes.
    auto charset = CharSet::create();
    if (!charset) return std::unexpected(std::move(charset).error());
    if (auto added = charset->add_char(c); !added) return std::unexpected(std::move(added).error());

    // The second pass runs only when the first added no font for this code point.
    for (const bool first_pass : {true, false}) {
      // Fonts of earlier code points are already in the vector, so success is judged by growth:
      // from 2 to 5 means that this pass found something, and the search for this code point
      // stops.
      const std::size_t found_before = fonts.size();
      auto pattern = Pattern::create();
      if (!pattern) return std::unexpected(std::move(pattern).error());
      // The braced list makes all three additions before the loop checks the first result.
      // Together they ask for upright fonts of regular weight that have the code point.
      for (auto added : {pattern->add_charset(FC_CHARSET, *charset),
                         pattern->add_integer(FC_WEIGHT, FC_WEIGHT_REGULAR),
                         pattern->add_integer(FC_SLANT, FC_SLANT_ROMAN)}) {
        if (!added) return std::unexpected(std::move(added).error());
      }
      auto sets = gather(*pattern, first_pass);
      if (!sets) return std::unexpected(std::move(sets).error());

      for (const FontSet& set : *sets) {
        for (FcPattern* listed : set.patterns()) {
          const Pattern candidate = Pattern::reference(listed);
          auto font_charset = candidate.get_charset(FC_CHARSET);
          // The listing asks for the charset of each font, and without one the overlap cannot be
          // checked. One such entry fails the whole call, unlike an entry without a file, which is
          // passed over below.
          if (!font_charset) return errors::fail("pattern has no charset");
          // The wanted set has one code point, so the count is 0 or 1.
          const FcChar32 shared = FcCharSetIntersectCount(*font_charset, charset->get());
          if (shared == 0) {
            logging::error(kFontconfigLogTarget,
                           "Skipping bogus font-config result {} because it doesn't overlap",
                           candidate.to_string());
            continue;
          }
          auto file = candidate.get_string(FC_FILE);
          if (!file) continue;
          logging::trace(kFontconfigLogTarget, "{} has {} codepoints from {}", *file, shared,
                         logging::LazyText{[&] { return codepoints_text(codepoints); }});
          auto index = candidate.get_integer(FC_INDEX);
          if (!index) return std::unexpected(std::move(index).error());
          // The check has to come before the cast to unsigned, which would turn -1 into
          // 4294967295.
          if (*index < 0)
            return errors::failf("{} has the negative fontconfig index {}", *file, *index);
          // The whole index: a named instance reached here stays in the face index.
          const FontDataHandle handle{.source = OnDiskSource{*file},
                                      .index = static_cast<std::uint32_t>(*index),
                                      .variation = 0,
                                      .origin = FontConfigOrigin{},
                                      .coverage = charset_to_ranges(*font_charset)};
          // A font that cannot be parsed is dropped without an error. It does not count as found,
          // so a pass in which every candidate fails leads on to the next pass.
          if (auto parsed = ParsedFont::from_locator(handle, options_)) {
            fonts.push_back(std::move(*parsed));
          }
        }
      }
      if (fonts.size() != found_before) break;
    }
  }
  return fonts;
}

}  // namespace font::locate
