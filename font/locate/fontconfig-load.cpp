// Resolving requested fonts through fontconfig: listings by family and by
// PostScript name keep the monospaced fonts whose names match the request;
// when both find nothing, fontconfig's own match is used if it is monospaced.
// The best candidate is chosen by the font matching rules.

#include <chrono>
#include <string_view>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "logging/lazy-text.h"
#include "font/locate/fontconfig-locator.h"
#include "font/log-targets.h"
#include "logging/log.h"

namespace font::locate {
namespace {

using Clock = std::chrono::steady_clock;

// The clock's integer ticks become floating-point milliseconds, so times below one millisecond
// keep their fraction.
std::chrono::duration<double, std::milli> since(Clock::time_point start) {
  return Clock::now() - start;
}

std::string patterns_text(const std::vector<Pattern>& patterns) {
  std::string text = "[";
  for (const Pattern& pattern : patterns) {
    if (text.size() > 1) text += ", ";
    text += pattern.to_string();
  }
  return text + "]";
}

// The monospaced fonts whose `property` is the requested family.
errors::Result<std::vector<Pattern>> list_monospaced(std::string_view property,
                                                     const std::string& family) {
  // Each call starts from a fresh pattern. With the family and the PostScript name in one pattern,
  // a font would have to match both.
  auto pattern = Pattern::create();
  if (!pattern) return std::unexpected(std::move(pattern).error());
  // A family with a NUL byte inside fails here, before fontconfig is asked.
  if (auto added = pattern->add_string(property, family); !added) {
    return std::unexpected(std::move(added).error());
  }
  auto listed = pattern->list();
  if (!listed) return std::unexpected(std::move(listed).error());
  // The returned patterns hold their own references, so they stay valid when the listing is
  // released here.
  return monospace_patterns(*listed);
}

}  // namespace

// Handles the requests one by one, in order. A request without a match adds nothing, so the result
// can be shorter than the requests and its positions do not correspond to theirs; `loaded` records
// which requests were satisfied.
errors::Result<std::vector<ParsedFont>> FontconfigLocator::load_fonts(
    std::span<const FontAttributes> requests, FontAttributesSet& loaded,
    std::uint16_t pixel_size) const {
  std::vector<ParsedFont> fonts;
  for (const FontAttributes& request : requests) {
    auto candidates = candidates_for(request);
    if (!candidates) return std::unexpected(std::move(candidates).error());
    auto best = ParsedFont::best_match(request, pixel_size, std::move(*candidates));
    if (!best) continue;
    // The name has to be read before the font is moved into the result.
    logging::trace(kFontconfigLogTarget, "selected best font-config match {}",
                   best->names.full_name);
    fonts.push_back(std::move(*best));
    loaded.insert(request);
  }
  return fonts;
}

errors::Result<std::vector<ParsedFont>> FontconfigLocator::candidates_for(
    const FontAttributes& request) const {
  std::vector<ParsedFont> candidates;
  // Both properties are tried even when the first finds fonts, because the requested name may be a
  // family or a PostScript name. A font that answers to both can be a candidate twice.
  for (const std::string_view property :
       {std::string_view(FC_FAMILY), std::string_view(FC_POSTSCRIPT_NAME)}) {
    const auto start = Clock::now();
    auto listed = list_monospaced(property, request.family);
    if (!listed) {
      logging::trace(kFontconfigLogTarget, "while searching for {}: {}", request.to_string(),
                     listed.error());
      // A failed listing counts as an empty one: the other property is still tried, and after it
      // fontconfig's own match.
      continue;
    }
    logging::trace(kFontconfigLogTarget, "listing {} by {} took {} to compute and is {}",
                   request.family, property, since(start),
                   logging::LazyText{[&] { return patterns_text(*listed); }});
    for (const Pattern& pattern : *listed) {
      auto handle = handle_from_pattern(pattern, std::nullopt);
      // A listed font without a file or an index ends the whole load, whereas one that cannot be
      // parsed is passed over below.
      if (!handle) return std::unexpected(std::move(handle).error());
      auto parsed = ParsedFont::from_locator(*handle, options_);
      // Fontconfig's word is not enough: the names read from the font itself must match the
      // request too.
      if (!parsed || !parsed->matches_name(request)) continue;
      logging::trace(kFontconfigLogTarget, "found font-config match for {}",
                     parsed->names.full_name);
      candidates.push_back(std::move(*parsed));
    }
  }
  // Fontconfig's own match can be a substitute from another family, so it is not consulted while a
  // font with the requested name is at hand.
  if (!candidates.empty()) return candidates;

  auto matched = matched_by_fontconfig(request);
  if (!matched) return std::unexpected(std::move(matched).error());
  // The first dereference opens the result, the second the optional. Without a match the list
  // stays empty, and that is not an error.
  if (*matched) candidates.push_back(std::move(**matched));
  return candidates;
}

// Returns an error when fontconfig fails, an empty optional when its pick is not usable, and
// otherwise the parsed font.
errors::Result<std::optional<ParsedFont>> FontconfigLocator::matched_by_fontconfig(
    const FontAttributes& request) const {
  const auto start = Clock::now();
  auto pattern = Pattern::create();
  if (!pattern) return std::unexpected(std::move(pattern).error());
  // Unlike the listings, the match also weighs weight and slant. Weight 700 is below 701 and is
  // therefore asked for as bold.
  for (auto added : {pattern->add_string(FC_FAMILY, request.family),
                     pattern->add_integer(FC_WEIGHT, fontconfig_weight(request.weight)),
                     pattern->add_integer(FC_SLANT, fontconfig_slant(request.style))}) {
    if (!added) return std::unexpected(std::move(added).error());
  }
  // This has to come before the match: it applies the configuration's rules, such as family
  // aliases, to the pattern that is then matched.
  if (auto substituted = pattern->config_substitute(); !substituted) {
    return std::unexpected(std::move(substituted).error());
  }
  auto matched = pattern->font_match();
  if (!matched) return std::unexpected(std::move(matched).error());
  logging::trace(kFontconfigLogTarget, "matching by family '{}' took {} to compute and is {}",
                 request.family, since(start),
                 logging::LazyText{[&] { return matched->to_string(); }});

  // Proportional fonts make no sense in a terminal: fontconfig's pick is
  // used only when it says the font is monospaced.
  const auto spacing = matched->get_integer(FC_SPACING);
  // A font without a recorded spacing is refused here, although the listings keep such fonts.
  if (!spacing || (*spacing != FC_MONO && *spacing != FC_DUAL)) return std::nullopt;
  // Passing the family marks the handle as a substitute found for that name. The font's own names
  // are not compared with the request, since they may well differ.
  auto handle = handle_from_pattern(*matched, request.family);
  if (!handle) return std::unexpected(std::move(handle).error());
  auto parsed = ParsedFont::from_locator(*handle, options_);
  if (!parsed) return std::nullopt;
  logging::trace(kFontconfigLogTarget, "found font-config fallback match for {}",
                 parsed->names.full_name);
  return std::move(*parsed);
}

}  // namespace font::locate
