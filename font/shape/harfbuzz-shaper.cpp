// The HarfBuzz shaper: making it, loading the fonts of its list, and the
// timed shaping entry point.

#include "font/shape/harfbuzz-shaper.h"

#include <chrono>

#include <fmt/format.h>
#include <hb-ft.h>

#include "font/log-targets.h"
#include "logging/log.h"
#include "metrics/recorder.h"

namespace font::shape {

// Opens the fonts of a fallback list on demand and lends them out one pass at a time, and times
// each shaping call. A shaping call starts at font 0; load_fallback opens a slot's face on first
// use, keeps it for later calls and marks the slot borrowed. The returned borrow clears that mark
// when destroyed, so it must be dropped before the same slot is asked for again. A borrow that was
// moved from holds null and releases nothing.
HarfbuzzShaper::PairBorrow::~PairBorrow() {
  if (slot_ != nullptr) slot_->borrowed = false;
}

FontPair& HarfbuzzShaper::PairBorrow::operator*() const { return *slot_->pair; }

// Texts that do not parse are dropped without an error or a log line, so the result may be shorter
// than the input; order is kept.
std::vector<hb_feature_t> parse_features(std::span<const std::string> texts) {
  std::vector<hb_feature_t> features;
  for (const std::string& text : texts) {
    hb_feature_t feature;
    if (hb_feature_from_string(text.data(), static_cast<int>(text.size()), &feature)) {
      features.push_back(feature);
    }
  }
  return features;
}

errors::Result<std::unique_ptr<HarfbuzzShaper>> HarfbuzzShaper::create(
    std::span<const ParsedFont> fonts, const raster::FontOptions& options) {
  auto library = raster::Library::create(options);
  if (!library) return std::unexpected(std::move(library).error());
  const char* const tag = "en";
  // The length -1 tells HarfBuzz that the tag ends at its NUL.
  hb_language_t language = hb_language_from_string(tag, -1);
  if (language == HB_LANGUAGE_INVALID)
    return errors::failf("failed to convert {} to language", tag);
  // The constructor is private, so std::make_unique could not call it. The fonts are copied, and
  // the caller's span need not outlive this call.
  return std::unique_ptr<HarfbuzzShaper>(new HarfbuzzShaper(
      std::vector<ParsedFont>(fonts.begin(), fonts.end()), std::move(*library), options, language));
}

// Members initialize in the order the class declares them, and this relies on it: the slot count
// and the default features are read from the members, because the parameters have been moved from
// by then. Borrows point into the slot vector, so it must not be resized while one is alive.
HarfbuzzShaper::HarfbuzzShaper(std::vector<ParsedFont> fonts, raster::Library library,
                               raster::FontOptions options, hb_language_t language)
    : fonts_(std::move(fonts)),
      slots_(fonts_.size()),
      library_(std::move(library)),
      options_(std::move(options)),
      default_features_(parse_features(options_.harfbuzz_features)),
      language_(language) {}

bool HarfbuzzShaper::is_loaded(std::size_t font_idx) const {
  return font_idx < slots_.size() && slots_[font_idx].pair.has_value();
}

// The font's own flags win, then the configured ones, then the dpi: with neither set, 96 dpi gives
// 0 and 144 gives no hinting. The render target and color bits are added in each case, even to
// explicit flags.
int HarfbuzzShaper::load_flags(const ParsedFont& font, std::uint32_t dpi) const {
  // Hinting distorts outlines that high resolutions draw well enough.
  const FreeTypeLoadFlags flags =
      font.freetype_load_flags
          ? *font.freetype_load_flags
          : options_.freetype_load_flags.value_or(dpi >= 100 ? FT_LOAD_NO_HINTING : 0);
  const FreeTypeLoadTarget target =
      font.freetype_load_target.value_or(options_.freetype_load_target);
  return flags | FT_LOAD_TARGET_(static_cast<int>(target)) | FT_LOAD_COLOR;
}

errors::Result<std::optional<HarfbuzzShaper::PairBorrow>> HarfbuzzShaper::load_fallback(
    std::size_t font_idx, std::uint32_t dpi) {
  // Running past the list is an empty success, not an error, so a caller can tell the end of the
  // fallbacks from a font that failed to open.
  if (font_idx >= slots_.size()) return std::nullopt;
  FontSlot& slot = slots_[font_idx];
  if (slot.borrowed) return errors::failf("font {} of the shaper is already in use", font_idx);
  if (!slot.pair) {
    const ParsedFont& font = fonts_[font_idx];
    logging::trace(kHarfbuzzShaperLogTarget, "shaper wants {} {}", font_idx, font.to_string());
    auto face = library_.face_from_locator(font.handle);
    if (!face) return std::unexpected(std::move(face).error());
    FontPtr hb_font(hb_ft_font_create_referenced(face->get()));
    if (hb_font.get() == hb_font_get_empty()) return errors::fail("failed to create harfbuzz Font");
    // Set before the advance cache is put on top, so that every advance it remembers was found
    // with these flags.
    hb_ft_font_set_load_flags(hb_font.get(), load_flags(font, dpi));
    auto shaping = CachedAdvances::create(hb_font.get());
    if (!shaping) return std::unexpected(std::move(shaping).error());
    // The slot is filled only once every step has succeeded. After a failure it stays empty and
    // unborrowed, and the next call tries again.
    slot.pair =
        FontPair{.face = std::move(*face),
                 .font = std::move(hb_font),
                 .shaping = std::move(*shaping),
                 .features = font.harfbuzz_features ? parse_features(*font.harfbuzz_features)
                                                    : default_features_,
                 .last_size = std::nullopt,
                 .shaped_any = false,
                 .presentation = font.assume_emoji_presentation ? cell::Presentation::Emoji
                                                                : cell::Presentation::Text};
  }
  // Marked last, since an error return after this point would leave the slot in use with no borrow
  // to release it.
  slot.borrowed = true;
  return PairBorrow(&slot);
}

errors::Result<std::vector<GlyphInfo>> HarfbuzzShaper::shape(
    std::string_view text, double size, std::uint32_t dpi, std::vector<char32_t>& no_glyphs,
    std::optional<cell::Presentation> presentation, bidi::Direction direction,
    std::optional<ByteRange> range, const surface::CellCluster* presentation_width) {
  // Serves the trace line only; the shaping core receives the optional range as it came.
  const ByteRange shown = range.value_or(ByteRange{0, text.size()});
  logging::trace(kHarfbuzzShaperLogTarget, "shape {}..{} `{}` with presentation={}", shown.start,
                 shown.end, text, presentation ? to_string(*presentation) : "None");
  const auto start = std::chrono::steady_clock::now();
  auto glyphs =
      do_shape(0, text, size, dpi, no_glyphs, presentation, direction, range, presentation_width);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // Failed calls are recorded too. The value is in seconds, from a steady clock that changes to
  // the system time do not disturb.
  metrics::record_histogram("shape.harfbuzz", elapsed.count());
  return glyphs;
}

}  // namespace font::shape
