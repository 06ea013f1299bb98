// Which fonts serve a list of requested fonts: the font_dirs fonts, then the
// system locator's, then the built-in fonts, per pass (the requested fonts,
// then the fallbacks), and the message for configured fonts nothing provides.

#include <algorithm>

#include "font/documentation-page.h"
#include "font/loaded/font-configuration.h"
#include "font/log-targets.h"
#include "logging/log.h"

namespace font::loaded {
namespace {

// Turns a style's font list into parsed fonts and a shaper over them. load_handles_and_shaper
// expands the style with its fallbacks, has load_handles choose a font for each entry it can, and
// reports configured entries left without one through unloaded_font_message. The loaded and
// handles lists grow in step, so position i in one belongs to position i in the other, and the
// order of handles is the order the shaper is built with. An error from the locator or the shaper
// ends the load; a font that is merely absent does not.
bool contains(const std::vector<config::FontAttributes>& set, const config::FontAttributes& a) {
  return std::find(set.begin(), set.end(), a) != set.end();
}

}  // namespace

errors::Result<LoadedHandles> FontConfiguration::load_handles(
    std::span<const config::FontAttributes> attributes, std::uint16_t pixel_size) {
  LoadedHandles result;
  // Splitting keeps the order within each group but moves fallbacks behind requested fonts: A,
  // fallback B, C becomes {A, C} and {B}.
  std::vector<config::FontAttributes> passes[2];
  for (const config::FontAttributes& a : attributes) passes[a.is_fallback ? 1 : 0].push_back(a);

  for (int pass = 0; pass < 2; ++pass) {
    const auto& wanted = passes[pass];
    std::vector<FontAttributes> requests;
    for (const auto& a : wanted) requests.push_back(to_request(a));

    // Some of these pointers lead into `located`, which lives for one pass, so they must not be
    // kept beyond it.
    std::vector<const ParsedFont*> candidates;
    for (const FontAttributes& request : requests) {
      auto found = state_->font_dirs->matching_name(request);
      candidates.insert(candidates.end(), found.begin(), found.end());
    }
    locate::FontAttributesSet ignored;
    auto located = state_->locator->load_fonts(requests, ignored, pixel_size);
    if (!located) return std::unexpected(std::move(located).error());
    for (const ParsedFont& font : *located) candidates.push_back(&font);
    for (const FontAttributes& request : requests) {
      auto found = state_->built_in->matching_name(request);
      candidates.insert(candidates.end(), found.begin(), found.end());
    }

    // `i` indexes `wanted` and `requests` alike, since one was built from the other entry by
    // entry. The chosen font is copied before synthesize, which leaves the shared original
    // unchanged. Without a match neither list grows, so they stay level.
    const auto take = [&](std::size_t i, std::span<const ParsedFont* const> among) {
      auto best = ParsedFont::best_matching_index(requests[i], among, pixel_size);
      if (!best) return;
      result.loaded.push_back(wanted[i]);
      result.handles.push_back(ParsedFont(*among[*best]).synthesize(requests[i]));
    };
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      // An entry equal to one already served is skipped, so a font listed twice takes one place in
      // the list.
      if (contains(result.loaded, wanted[i])) continue;
      std::vector<const ParsedFont*> named;
      std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(named),
                   [&](const ParsedFont* f) { return f->matches_name(requests[i]); });
      take(i, named);
    }
    // Guesses are taken only when the whole first pass came up empty: with one of two requested
    // fonts found, the other goes without. Attributes served this way count as loaded, so they are
    // not reported later.
    if (pass == 0 && result.loaded.empty()) {
      // Nothing matched by name: the locator's best guesses serve the request.
      std::vector<const ParsedFont*> all;
      for (const ParsedFont& font : *located) all.push_back(&font);
      for (std::size_t i = 0; i < wanted.size(); ++i) take(i, all);
    }
  }
  return result;
}

std::string unloaded_font_message(const config::FontAttributes& attribute,
                                  const config::TextStyle& font_option) {
  std::string first;
  const auto& configured = font_option.font;
  // The exact comparison has to come first, because an exact match also shares its family. With
  // weight 400 configured, the same family at 700 falls to the second wording.
  if (std::find(configured.begin(), configured.end(), attribute) != configured.end()) {
    first = "Unable to load a font specified by your font=" + attribute.display_text() +
            " configuration";
  } else if (std::any_of(configured.begin(), configured.end(),
                         [&](const auto& a) { return a.family == attribute.family; })) {
    first = "Unable to load a font matching one of your font_rules: " + attribute.display_text() +
            ". Note that corvane will synthesize font_rules to select bold and italic fonts "
            "based on your primary font configuration";
  } else {
    first = "Unable to load a font matching one of your font_rules: " + attribute.display_text();
  }
  const bool variant = attribute.weight.value() != 400 ||
                       attribute.style != config::FontStyle::Normal ||
                       attribute.stretch != config::FontStretch::Normal;
  return first +
         ". Fallback(s) are being used instead, and the terminal may not render as intended" +
         (variant ? ". An alternative variant of the font was requested; TrueType and OpenType "
                    "fonts don't have an automatic way to produce these font variants, so a "
                    "separate font file containing the bold or italic variant must be installed"
                  : "") +
         ". See " + std::string(kFontDocumentationPage) + " for more information";
}

errors::Result<std::pair<std::unique_ptr<shape::FontShaper>, std::vector<ParsedFont>>>
FontConfiguration::load_handles_and_shaper(const config::TextStyle& style,
                                           std::uint16_t pixel_size) {
  const std::vector<config::FontAttributes> attributes = style.font_with_fallback();
  auto loaded = load_handles(attributes, pixel_size);
  if (!loaded) return std::unexpected(std::move(loaded).error());
  for (const config::FontAttributes& a : attributes) {
    if (a.is_synthetic || a.is_fallback || contains(loaded->loaded, a)) continue;
    const std::string message = unloaded_font_message(a, state_->config->font);
    if (state_->show_config_error) {
      state_->show_config_error(message);
    } else {
      logging::error(kFontLogTarget, "{}", message);
    }
  }
  // The shaper must be made before the handles are moved into the returned pair, or it would be
  // given an emptied list.
  auto shaper = shape::new_shaper(state_->config->font_options, loaded->handles);
  if (!shaper) return std::unexpected(std::move(shaper).error());
  return std::pair{std::move(*shaper), std::move(loaded->handles)};
}

}  // namespace font::loaded
