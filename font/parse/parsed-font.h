#pragma once

// One face, or one named instance of a variable face, as the font stack
// knows it: names, weight, stretch, style, fixed sizes, palettes and the
// handle that reopens it; once chosen for a request, also the rendering
// options of that request and what must be synthesized. Its coverage is
// computed on first use, once, behind a lock, since the GUI thread and the
// fallback thread share parsed fonts.
//
// Made from a face here and in parsed-font-from-face.cpp; matching against
// requests in font-matching.cpp and parsed-font-request.cpp; coverage in
// parsed-font-coverage.cpp.

#include <compare>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "errors/error.h"
#include "font/parse/font-attributes.h"
#include "font/parse/font-data-handle.h"
#include "font/ranges/range-set.h"
#include "font/raster/font-options.h"

namespace font {

namespace raster {
class Face;
}  // namespace raster

struct Names {
  std::string full_name;  // family and sub-family
  std::string family;
  std::optional<std::string> sub_family;
  std::optional<std::string> postscript_name;
  // Every other family name the face has, sorted, without duplicates.
  std::vector<std::string> aliases;

  static Names from_ft_face(const raster::Face& face);

  friend bool operator==(const Names&, const Names&) = default;
};

struct FontPalette {
  std::string name;
  std::size_t palette_index = 0;
  bool usable_with_light_background = false;
  bool usable_with_dark_background = false;

  friend bool operator==(const FontPalette&, const FontPalette&) = default;
};

// A range set behind its own lock; copies and moves lock the source.
class LockedCoverage {
 public:
  LockedCoverage() = default;
  LockedCoverage(const LockedCoverage& other) : set_(other.copy()) {}
  LockedCoverage(LockedCoverage&& other) noexcept : set_(other.take()) {}
  LockedCoverage& operator=(const LockedCoverage& other) {
    if (this != &other) replace(other.copy());
    return *this;
  }
  LockedCoverage& operator=(LockedCoverage&& other) noexcept {
    if (this != &other) replace(other.take());
    return *this;
  }

  // Runs `f` on the set with the lock held.
  template <class F>
  auto with(F&& f) {
    std::lock_guard lock(mutex_);
    return f(set_);
  }

 private:
  RangeSet copy() const {
    std::lock_guard lock(mutex_);
    return set_;
  }
  RangeSet take() {
    std::lock_guard lock(mutex_);
    return std::move(set_);
  }
  void replace(RangeSet set) {
    std::lock_guard lock(mutex_);
    set_ = std::move(set);
  }

  mutable std::mutex mutex_;
  RangeSet set_;
};

class ParsedFont {
 public:
  Names names;
  FontWeight weight = kRegularWeight;
  FontStretch stretch = FontStretch::Normal;
  FontStyle style = FontStyle::Normal;
  FontDataHandle handle;
  std::optional<double> cap_height;  // fraction of the em
  bool synthesize_italic = false;
  bool synthesize_bold = false;
  bool synthesize_dim = false;
  bool assume_emoji_presentation = false;
  std::vector<std::uint16_t> pixel_sizes;  // fixed strikes; empty when scalable
  std::optional<std::vector<std::string>> harfbuzz_features;
  std::optional<FreeTypeLoadTarget> freetype_load_target;
  std::optional<FreeTypeLoadTarget> freetype_render_target;
  std::optional<FreeTypeLoadFlags> freetype_load_flags;
  std::optional<double> scale;
  std::vector<FontPalette> palettes;

  explicit ParsedFont(FontDataHandle handle) : handle(std::move(handle)) {}

  // The parsed font of an open face and the handle it was opened from.
  static errors::Result<ParsedFont> from_face(raster::Face& face, FontDataHandle handle);
  // Opens the handle's face with a library of its own, then `from_face`.
  static errors::Result<ParsedFont> from_locator(const FontDataHandle& handle,
                                                 const raster::FontOptions& options = {});

  // Whether the requested family names this face: its family, the path of its
  // file, its full name, its PostScript name or one of its aliases.
  bool matches_name(const FontAttributes& attributes) const;
  // Takes the request's rendering options and marks what the face lacks:
  // italic, bold or dim.
  ParsedFont synthesize(const FontAttributes& attributes) &&;

  // The position of the candidate that best matches the request (stretch,
  // then style, then weight, then the nearest fixed size); ties go to the
  // earlier candidate. Nothing for an empty list.
  static std::optional<std::size_t> best_matching_index(
      const FontAttributes& attributes, std::span<const ParsedFont* const> candidates,
      std::uint16_t pixel_size);
  static std::optional<std::size_t> best_matching_index(const FontAttributes& attributes,
                                                        std::span<const ParsedFont> candidates,
                                                        std::uint16_t pixel_size);
  // The best candidate, synthesized for the request.
  static std::optional<ParsedFont> best_match(const FontAttributes& attributes,
                                              std::uint16_t pixel_size,
                                              std::vector<ParsedFont> candidates);

  // The part of `wanted` that the face covers; computes the coverage on the
  // first call that finds it empty (an error leaves it empty).
  errors::Result<RangeSet> coverage_intersection(const RangeSet& wanted) const;

  // "JetBrains Mono Bold (700 Normal Normal) OnDisk { path: ... } index=0 ...".
  std::string to_string() const;

  // Font listings, as configuration text a person can paste
  // (font-listing.cpp). The fallback list as one font_with_fallback call
  // with a comment block per font:
  static std::string lua_fallback(std::span<const ParsedFont> fonts);
  // `corvane.font("Fira Code", {weight="Bold", stretch="Normal", style="Normal"})`.
  std::string lua_font_expression() const;
  // "(AKA: A, B) ", or empty without aliases.
  std::string aka() const;

  // Names, weight, stretch and style; the handle and the rest do not count.
  friend bool operator==(const ParsedFont& a, const ParsedFont& b);
  // Family, stretch, weight, style, then the handle: source text, index,
  // variation and origin.
  friend std::weak_ordering operator<=>(const ParsedFont& a, const ParsedFont& b);

 private:
  mutable LockedCoverage computed_coverage_;
};

// Keeps, in order, each candidate that covers some of what is still wanted
// after the candidates kept before it; drops the others (and those whose
// coverage cannot be computed).
void retain_fallback_candidates(std::vector<ParsedFont>& candidates, RangeSet wanted);

}  // namespace font
