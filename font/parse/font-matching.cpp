// Choosing among the faces of a family the one nearest to a request: stretch,
// then style, then weight, then (among bitmap fonts) the nearest pixel size.
// Each step keeps the candidates with the chosen value, in order, so the
// callers' order decides every tie.

#include <cstdlib>
#include <limits>

#include "font/parse/parsed-font.h"

namespace font {
namespace {

using Candidates = std::vector<const ParsedFont*>;

// The chosen value must come from the candidates themselves, as the choose functions ensure;
// otherwise the list would end up empty and the later steps would have nothing to pick from.
template <class Value>
void keep_only(Candidates& candidates, Value (*value_of)(const ParsedFont&), Value chosen) {
  std::erase_if(candidates, [&](const ParsedFont* font) { return value_of(*font) != chosen; });
}

// These accessors are passed as function pointers, so one set of templates serves stretch, style
// and weight.
FontStretch stretch_of(const ParsedFont& font) { return font.stretch; }
FontStyle style_of(const ParsedFont& font) { return font.style; }
FontWeight weight_of(const ParsedFont& font) { return font.weight; }

// The value of the candidate nearest to `wanted` among those `eligible`
// admits; the earlier candidate on equal distance.
template <class Value, class Eligible>
std::optional<Value> nearest(const Candidates& candidates, Value (*value_of)(const ParsedFont&),
                             Value wanted, Eligible eligible) {
  // Stays empty when no candidate is eligible, which callers use to try the other direction.
  std::optional<Value> best;
  int best_distance = std::numeric_limits<int>::max();
  for (const ParsedFont* font : candidates) {
    const Value value = value_of(*font);
    if (!eligible(value)) continue;
    // Distance is the difference of the underlying numbers, so for stretches it relies on the
    // enumerators being numbered from narrow to wide.
    const int distance = std::abs(static_cast<int>(value) - static_cast<int>(wanted));
    if (distance < best_distance) {
      best = value;
      best_distance = distance;
    }
  }
  return best;
}

template <class Value>
bool any_has(const Candidates& candidates, Value (*value_of)(const ParsedFont&), Value value) {
  for (const ParsedFont* font : candidates) {
    if (value_of(*font) == value) return true;
  }
  return false;
}

// Needs at least one candidate. Without an exact match, a request wider than Normal looks among
// wider faces first; Normal and narrower requests look among narrower ones. So for Normal,
// Condensed is chosen even when SemiExpanded is also present.
FontStretch choose_stretch(const Candidates& candidates, FontStretch wanted) {
  if (any_has(candidates, stretch_of, wanted)) return wanted;
  const auto any = [](FontStretch) { return true; };
  std::optional<FontStretch> found;
  if (wanted > FontStretch::Normal) {
    found = nearest(candidates, stretch_of, wanted, [&](FontStretch s) { return s > wanted; });
  } else {
    found = nearest(candidates, stretch_of, wanted, [&](FontStretch s) { return s < wanted; });
  }
  // Reached without a find only if the preferred side is empty; the search over all candidates
  // then has a value as long as the list is not empty.
  return found ? *found : *nearest(candidates, stretch_of, wanted, any);
}

// Takes the first style in the preference order that a candidate has. The two slanted styles stand
// in for each other before upright does: a request for Italic takes Oblique ahead of Normal.
std::optional<FontStyle> choose_style(const Candidates& candidates, FontStyle wanted) {
  FontStyle order[3];
  switch (wanted) {
    case FontStyle::Normal:
      order[0] = FontStyle::Normal, order[1] = FontStyle::Italic, order[2] = FontStyle::Oblique;
      break;
    case FontStyle::Italic:
      order[0] = FontStyle::Italic, order[1] = FontStyle::Oblique, order[2] = FontStyle::Normal;
      break;
    case FontStyle::Oblique:
      order[0] = FontStyle::Oblique, order[1] = FontStyle::Italic, order[2] = FontStyle::Normal;
      break;
  }
  for (FontStyle style : order) {
    if (any_has(candidates, style_of, style)) return style;
  }
  return std::nullopt;
}

// Needs at least one candidate. 400 and 500 replace each other first; after that, requests above
// 500 prefer heavier faces and the rest lighter ones, even when the other side is nearer. For 600
// with faces at 500 and 900 the answer is 900; for 400 with 300 and 700 it is 300.
FontWeight choose_weight(const Candidates& candidates, FontWeight wanted) {
  if (any_has(candidates, weight_of, wanted)) return wanted;
  if (wanted == 500 && any_has(candidates, weight_of, FontWeight{400})) return 400;
  if (wanted == 400 && any_has(candidates, weight_of, FontWeight{500})) return 500;
  const auto heavier = [&](FontWeight w) { return w > wanted; };
  const auto lighter = [&](FontWeight w) { return w < wanted; };
  std::optional<FontWeight> found;
  if (wanted > 500) {
    found = nearest(candidates, weight_of, wanted, heavier);
    if (!found) found = nearest(candidates, weight_of, wanted, lighter);
  } else {
    found = nearest(candidates, weight_of, wanted, lighter);
    if (!found) found = nearest(candidates, weight_of, wanted, heavier);
  }
  // No candidate equals the wanted weight here, so each one is lighter or heavier and one of the
  // two searches has found a value.
  return *found;
}

// With any scalable candidate the first remaining candidate is taken, in the
// callers' order, whatever its sizes: that order (configured directories,
// then the system, then the built-in fonts) decides. Otherwise the nearest
// fixed size.
const ParsedFont* choose_size(const Candidates& candidates, std::uint16_t pixel_size) {
  for (const ParsedFont* font : candidates) {
    if (font->pixel_sizes.empty()) return candidates.front();
  }
  // Every candidate now has at least one fixed size. For a request of 15, a font with 12 and 16
  // and a later one with 14 are both 1 away; the strict comparison keeps the earlier font.
  const ParsedFont* best = nullptr;
  int best_distance = std::numeric_limits<int>::max();
  for (const ParsedFont* font : candidates) {
    for (const std::uint16_t size : font->pixel_sizes) {
      const int distance = std::abs(static_cast<int>(size) - static_cast<int>(pixel_size));
      if (distance < best_distance) {
        best = font;
        best_distance = distance;
      }
    }
  }
  return best;
}

}  // namespace

// Each step narrows the list that the next one sees, so stretch outweighs style and style
// outweighs weight: a face of the right weight is dropped if its stretch was not chosen. The
// result is an index into `all`, not into the narrowed list.
std::optional<std::size_t> ParsedFont::best_matching_index(
    const FontAttributes& attributes, std::span<const ParsedFont* const> all,
    std::uint16_t pixel_size) {
  // The choose functions dereference their result and so rely on this check.
  if (all.empty()) return std::nullopt;
  // The filtering works on a copy of the pointers, which leaves `all` intact for the index lookup
  // at the end.
  Candidates candidates(all.begin(), all.end());
  keep_only(candidates, stretch_of, choose_stretch(candidates, attributes.stretch));
  const auto style = choose_style(candidates, attributes.style);
  if (!style) return std::nullopt;
  keep_only(candidates, style_of, *style);
  keep_only(candidates, weight_of, choose_weight(candidates, attributes.weight));
  const ParsedFont* chosen = choose_size(candidates, pixel_size);
  // Compares addresses, not contents, so equal faces stay distinct; a pointer listed twice gives
  // its first position.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == chosen) return i;
  }
  return std::nullopt;
}

// The pointers are built in the order of the candidates, so the index from the other overload
// applies to this span unchanged.
std::optional<std::size_t> ParsedFont::best_matching_index(const FontAttributes& attributes,
                                                           std::span<const ParsedFont> candidates,
                                                           std::uint16_t pixel_size) {
  std::vector<const ParsedFont*> pointers;
  pointers.reserve(candidates.size());
  for (const ParsedFont& font : candidates) pointers.push_back(&font);
  return best_matching_index(attributes, pointers, pixel_size);
}

// Takes the candidates by value so that the winner can be moved out; the others are dropped. The
// result has passed through synthesize with the same request, so it may differ from the face as it
// was listed.
std::optional<ParsedFont> ParsedFont::best_match(const FontAttributes& attributes,
                                                 std::uint16_t pixel_size,
                                                 std::vector<ParsedFont> candidates) {
  const auto index = best_matching_index(attributes, std::span<const ParsedFont>(candidates),
                                         pixel_size);
  if (!index) return std::nullopt;
  return std::move(candidates[*index]).synthesize(attributes);
}

}  // namespace font
