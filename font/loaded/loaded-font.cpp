// Shaping with fallback, merging the fonts the resolver found, and the
// rasterizers of each fallback index.

#include "font/loaded/loaded-font.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>

#include "font/loaded/font-configuration.h"
#include "font/log-targets.h"
#include "font/raster/freetype-rasterizer.h"
#include "font/raster/harfbuzz-rasterizer.h"
#include "logging/log.h"

namespace font::loaded {
namespace {

// Shapes text and draws glyphs over a font list that can grow while in use. shape merges what the
// resolver has queued before it runs the shaper, then sends characters left without a glyph in a
// request that shares the same pending list; blocking_shape repeats shape and uses the completion
// as its wake-up. Merged fonts are appended, so earlier font indexes and the rasterizers cached
// under them keep their meaning. The configuration is held weakly: once it is gone, shaping goes
// on with the fonts at hand and requests nothing more.
constexpr std::string_view kClearShapeCache = "Font fallback recalculated";

// One counter for the whole process, so ids rise in order of construction; being atomic, it gives
// no two fonts the same number even across threads.
std::atomic<std::uint64_t> next_loaded_font_id{0};

}  // namespace

errors::Error clear_shape_cache() { return errors::Error(std::string(kClearShapeCache)); }

bool is_clear_shape_cache(const errors::Error& error) {
  return error.root_message() == kClearShapeCache;
}

LoadedFont::LoadedFont(Parts parts)
    : metrics_(parts.metrics),
      text_style_(std::move(parts.text_style)),
      font_config_(std::move(parts.font_config)),
      handles_(std::move(parts.handles)),
      shaper_(std::move(parts.shaper)),
      font_size_(parts.font_size),
      id_(next_loaded_font_id.fetch_add(1)),
      dpi_(parts.dpi),
      pixel_geometry_(parts.pixel_geometry) {}

errors::Result<bool> LoadedFont::merge_pending_fallbacks(std::vector<ParsedFont> fonts) {
  bool added = false;
  for (ParsedFont& font : fonts) {
    // The search covers fonts appended earlier in this loop, so a duplicate within `fonts` is
    // dropped as well.
    if (std::find(handles_.begin(), handles_.end(), font) != handles_.end()) continue;
    handles_.push_back(std::move(font));
    added = true;
  }
  if (!added) return false;
  logging::trace(kFontLogTarget, "revised fallback: {}", [&] {
    std::string text;
    for (const ParsedFont& f : handles_) text += "\n    " + f.to_string();
    return text;
  }());
  if (auto state = font_config_.lock()) {
    auto shaper = shape::new_shaper(state->config->font_options, handles_);
    if (!shaper) return std::unexpected(std::move(shaper).error());
    shaper_ = std::move(*shaper);
  }
  return true;
}

errors::Result<std::vector<shape::GlyphInfo>> LoadedFont::shape(
    std::string_view text, std::function<void()> completion,
    const std::function<bool(char32_t)>& keep_for_fallback,
    std::optional<cell::Presentation> presentation, bidi::Direction direction,
    std::optional<shape::ByteRange> range, const surface::CellCluster* presentation_width) {
  {
    // The resolver thread also uses this list, so the lock is held through the merge. The
    // enclosing block releases it before the slower shaping starts.
    std::unique_lock lock(pending_fallbacks_->mutex);
    if (!pending_fallbacks_->fonts.empty()) {
      // The exchange empties the list, so queued fonts are merged once, even if the merge then
      // fails and shaping carries on below.
      auto merged = merge_pending_fallbacks(std::exchange(pending_fallbacks_->fonts, {}));
      if (!merged) {
        logging::error(kFontLogTarget, "Error adding fallback: {}", merged.error().to_string());
      } else if (*merged) {
        return std::unexpected(clear_shape_cache());
      }
    }
  }

  std::vector<char32_t> no_glyphs;
  auto result = shaper_->shape(text, font_size_, dpi_, no_glyphs, presentation, direction, range,
                               presentation_width);

  // Variation selectors only choose text or emoji presentation, so there is no font to look for on
  // their behalf. An empty `keep_for_fallback` lets everything else through.
  std::erase_if(no_glyphs, [&](char32_t c) {
    return c == U'\uFE0E' || c == U'\uFE0F' || (keep_for_fallback && !keep_for_fallback(c));
  });
  // Characters are remembered whether or not a font turns up, which keeps a hopeless one from
  // starting a new search on every call. blocking_shape also reads the size of this set.
  std::erase_if(no_glyphs, [&](char32_t c) { return requested_codepoints_.contains(c); });
  requested_codepoints_.insert(no_glyphs.begin(), no_glyphs.end());
  // std::unique removes only neighbouring duplicates, hence the sort: B, A, B becomes A, B, B and
  // then A, B.
  std::sort(no_glyphs.begin(), no_glyphs.end());
  no_glyphs.erase(std::unique(no_glyphs.begin(), no_glyphs.end()), no_glyphs.end());

  if (!no_glyphs.empty()) {
    if (auto state = font_config_.lock()) {
      state->send_fallback_request(FallbackRequest{
          .codepoints = std::move(no_glyphs),
          .pending_fallbacks = pending_fallbacks_,
          .completion = std::move(completion),
          .font_dirs = state->font_dirs,
          .built_in = state->built_in,
          .locator = state->locator,
          .config = state->config,
          .notifier = state->notifier,
      });
    }
  }
  return result;
}

// For "a" plus a character found by fallback, the first turn sends it and waits, the second merges
// the font and gets ClearShapeCache, and the third shapes with the longer list and returns.
errors::Result<std::vector<shape::GlyphInfo>> LoadedFont::blocking_shape(
    std::string_view text, std::optional<cell::Presentation> presentation,
    bidi::Direction direction, std::optional<shape::ByteRange> range,
    const surface::CellCluster* presentation_width,
    const std::function<bool(char32_t)>& keep_for_fallback) {
  while (true) {
    // The completion signals through this; the resolver drops it uncalled
    // when it finds nothing, which also ends the wait.
    struct Signal {
      std::mutex mutex;
      std::condition_variable changed;
      bool fired = false;
      bool dropped = false;
    };
    auto signal = std::make_shared<Signal>();
    // Notes the drop when the last copy of the callback goes away.
    auto guard = std::shared_ptr<void>(nullptr, [signal](void*) {
      // A shared_ptr runs its deleter even when it holds null, so this is reached once no copy of
      // the guard is left.
      std::lock_guard lock(signal->mutex);
      signal->dropped = true;
      signal->changed.notify_all();
    });
    const std::size_t before = requested_codepoints_.size();
    auto glyphs = shape(
        text,
        [signal, guard] {
          std::lock_guard lock(signal->mutex);
          signal->fired = true;
          signal->changed.notify_all();
        },
        keep_for_fallback, presentation, direction, range, presentation_width);
    // The local copy must go before the wait. Otherwise `dropped` could not be set, and a search
    // that finds nothing would block forever.
    guard.reset();
    if (!glyphs) {
      if (is_clear_shape_cache(glyphs.error())) continue;
      return glyphs;
    }
    // The set only grows, so an equal size means nothing was sent and no signal will come.
    if (requested_codepoints_.size() == before) return glyphs;
    std::unique_lock lock(signal->mutex);
    signal->changed.wait(lock, [&] { return signal->fired || signal->dropped; });
    // Both flags may be set, since a completion that ran is destroyed afterwards; `fired` decides,
    // because then there are fonts to merge.
    if (!signal->fired) return glyphs;
  }
}

errors::Result<shape::FontMetrics> LoadedFont::metrics_for_idx(std::size_t font_idx) {
  return shaper_->metrics_for_idx(font_idx, font_size_, dpi_);
}

// The returned pointer is owned by `rasterizers_` and must not outlive this font. Failures are not
// stored, so a later call tries again.
errors::Result<raster::FontRasterizer*> LoadedFont::rasterizer_for(std::size_t font_idx) {
  if (auto it = rasterizers_.find(font_idx); it != rasterizers_.end()) return it->second.get();
  if (font_idx >= handles_.size()) return errors::failf("no font at fallback index {}", font_idx);
  auto state = font_config_.lock();
  const raster::FontOptions options = state ? state->config->font_options : raster::FontOptions{};
  errors::Result<std::unique_ptr<raster::FontRasterizer>> made =
      options.font_rasterizer == FontRasterizerSelection::Harfbuzz
          ? raster::new_harfbuzz_rasterizer(handles_.at(font_idx))
          : [&]() -> errors::Result<std::unique_ptr<raster::FontRasterizer>> {
    auto r =
        raster::FreeTypeRasterizer::from_locator(handles_.at(font_idx), pixel_geometry_, options);
    if (!r) return std::unexpected(std::move(r).error());
    return std::unique_ptr<raster::FontRasterizer>(std::move(*r));
  }();
  if (!made) return std::unexpected(std::move(made).error());
  return rasterizers_.emplace(font_idx, std::move(*made)).first->second.get();
}

errors::Result<raster::RasterizedGlyph> LoadedFont::rasterize_glyph(std::uint32_t glyph,
                                                                    std::size_t font_idx) {
  auto rasterizer = rasterizer_for(font_idx);
  if (!rasterizer) return std::unexpected(std::move(rasterizer).error());
  return (*rasterizer)->rasterize_glyph(glyph, font_size_, dpi_);
}

errors::Result<void> LoadedFont::prepare_rasterizer(std::size_t font_idx) {
  // The missing glyph, which every font has: the size is set on the way.
  auto drawn = rasterize_glyph(0, font_idx);
  if (!drawn) return std::unexpected(std::move(drawn).error());
  return {};
}

float LoadedFont::dim_factor(std::size_t font_idx) const {
  return font_idx < handles_.size() && handles_[font_idx].synthesize_dim ? 0.5f : 1.0f;
}

}  // namespace font::loaded
