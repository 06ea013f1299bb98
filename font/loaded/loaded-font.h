#pragma once

// One resolved text style: its fonts (the primary first, then fallbacks),
// the shaper over them, a rasterizer per fallback index made on first use,
// and the style's metrics. Shaping sends characters that no font has to the
// configuration's fallback resolver once each; the fonts it finds are merged
// at the start of the next shaping call, which then returns ClearShapeCache
// so that callers drop what they shaped with the shorter list.
//
// Belongs to the thread of its font configuration; only the pending list is
// shared with the resolver thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "config/appearance/text-style.h"
#include "errors/error.h"
#include "font/fallback/fallback-resolver.h"
#include "font/raster/font-rasterizer.h"
#include "font/shape/font-shaper.h"

namespace font::loaded {

using fallback::FallbackRequest;
using fallback::Notifier;
using fallback::PendingFallbacks;

struct ConfigurationState;

// "Font fallback recalculated": shaping merged new fallback fonts first.
errors::Error clear_shape_cache();
// Also through the contexts that the layers between shaping and the frame
// add: the signal is for whoever drops the shapes, however deep it started.
bool is_clear_shape_cache(const errors::Error& error);

class LoadedFont {
 public:
  struct Parts {
    shape::FontMetrics metrics;
    config::TextStyle text_style;
    std::weak_ptr<ConfigurationState> font_config;
    std::vector<ParsedFont> handles;
    std::unique_ptr<shape::FontShaper> shaper;
    double font_size = 0;
    std::uint32_t dpi = 0;
    config::DisplayPixelGeometry pixel_geometry = config::DisplayPixelGeometry::RGB;
  };
  explicit LoadedFont(Parts parts);

  // Shapes `range` of `text` (all of it when absent). `completion` runs on the
  // resolver thread once fallback fonts for this call's characters are
  // queued; `keep_for_fallback` drops characters that are not to be sent.
  errors::Result<std::vector<shape::GlyphInfo>> shape(
      std::string_view text, std::function<void()> completion,
      const std::function<bool(char32_t)>& keep_for_fallback,
      std::optional<cell::Presentation> presentation, bidi::Direction direction,
      std::optional<shape::ByteRange> range, const surface::CellCluster* presentation_width);
  // Shapes, waits for fallback resolution, and shapes again until nothing
  // new is sent. `keep_for_fallback` as for `shape`.
  errors::Result<std::vector<shape::GlyphInfo>> blocking_shape(
      std::string_view text, std::optional<cell::Presentation> presentation,
      bidi::Direction direction, std::optional<shape::ByteRange> range,
      const surface::CellCluster* presentation_width,
      const std::function<bool(char32_t)>& keep_for_fallback = {});

  errors::Result<shape::FontMetrics> metrics_for_idx(std::size_t font_idx);
  errors::Result<raster::RasterizedGlyph> rasterize_glyph(std::uint32_t glyph,
                                                          std::size_t font_idx);
  // Makes the rasterizer of `font_idx` and sets it to this font's size, as
  // its first glyph would: its face is opened and measured then, which a
  // window's first frame otherwise waits for.
  errors::Result<void> prepare_rasterizer(std::size_t font_idx);
  // 0.5 for a font drawn dim, else 1.
  float dim_factor(std::size_t font_idx) const;
  std::vector<ParsedFont> clone_handles() const { return handles_; }

  const shape::FontMetrics& metrics() const { return metrics_; }
  const config::TextStyle& text_style() const { return text_style_; }
  std::uint64_t id() const { return id_; }
  double font_size() const { return font_size_; }
  std::uint32_t dpi() const { return dpi_; }
  std::size_t rasterizer_count() const { return rasterizers_.size(); }

  // Adds the fonts not already in the list; whether any was added.
  errors::Result<bool> merge_pending_fallbacks(std::vector<ParsedFont> fonts);

 private:
  errors::Result<raster::FontRasterizer*> rasterizer_for(std::size_t font_idx);

  shape::FontMetrics metrics_;
  config::TextStyle text_style_;
  std::weak_ptr<ConfigurationState> font_config_;
  std::shared_ptr<PendingFallbacks> pending_fallbacks_ = std::make_shared<PendingFallbacks>();
  std::map<std::size_t, std::unique_ptr<raster::FontRasterizer>> rasterizers_;
  std::vector<ParsedFont> handles_;
  std::unique_ptr<shape::FontShaper> shaper_;
  double font_size_;
  std::uint64_t id_;
  std::set<char32_t> requested_codepoints_;
  std::uint32_t dpi_;
  config::DisplayPixelGeometry pixel_geometry_;
};

}  // namespace font::loaded
