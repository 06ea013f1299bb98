#pragma once

// The HarfBuzz shaper of one loaded font. It holds the parsed fonts of the
// list (primary first), opens each as a FreeType face wrapped in a HarfBuzz
// font the first time shaping or measuring reaches it, and caches the metrics
// of each font per size and dpi. It has a FreeType library of its own and
// belongs to one thread; a font slot is borrowed by one pass at a time.
//
// Loading and the shaping entry point here (harfbuzz-shaper.cpp), the
// shaping core in shape-core.cpp, metrics in shaper-metrics.cpp.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <hb.h>

#include "font/raster/face.h"
#include "font/raster/library.h"
#include "font/shape/advance-cache.h"
#include "font/shape/font-shaper.h"
#include "font/shape/harfbuzz-font.h"

namespace font::shape {

// One font of the list, loaded.
struct FontPair {
  raster::Face face;
  // Over `face`; declared after it so that it goes first.
  FontPtr font;
  // Over `font`, remembering its advances; shaping goes through it.
  CachedAdvances shaping;
  std::vector<hb_feature_t> features;
  // The size the HarfBuzz font was last told of: points (scale applied), dpi.
  std::optional<std::pair<double, std::uint32_t>> last_size;
  // Set once the font has given a glyph to some result.
  bool shaped_any = false;
  cell::Presentation presentation = cell::Presentation::Text;
};

// A font of the list: loaded on first use, borrowed by one pass at a time.
struct FontSlot {
  std::optional<FontPair> pair;
  bool borrowed = false;
};

class HarfbuzzShaper final : public FontShaper {
 public:
  // Errors: FreeType's, "failed to convert en to language".
  static errors::Result<std::unique_ptr<HarfbuzzShaper>> create(
      std::span<const ParsedFont> fonts, const raster::FontOptions& options = {});

  // Exclusive use of one loaded slot, given back when dropped.
  class PairBorrow {
   public:
    PairBorrow(PairBorrow&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}
    PairBorrow& operator=(PairBorrow&&) = delete;
    ~PairBorrow();

    FontPair& operator*() const;
    FontPair* operator->() const { return &**this; }

   private:
    friend class HarfbuzzShaper;
    explicit PairBorrow(FontSlot* slot) : slot_(slot) {}

    FontSlot* slot_;
  };

  // The loaded font of `font_idx`, loaded now if need be; nothing when the
  // list has no such font. Errors: opening the face, a slot already in use.
  errors::Result<std::optional<PairBorrow>> load_fallback(std::size_t font_idx, std::uint32_t dpi);

  errors::Result<std::vector<GlyphInfo>> shape(
      std::string_view text, double size, std::uint32_t dpi, std::vector<char32_t>& no_glyphs,
      std::optional<cell::Presentation> presentation, bidi::Direction direction,
      std::optional<ByteRange> range, const surface::CellCluster* presentation_width) override;
  errors::Result<FontMetrics> metrics(double size, std::uint32_t dpi) override;
  errors::Result<FontMetrics> metrics_for_idx(std::size_t font_idx, double size,
                                              std::uint32_t dpi) override;

  // Shapes from font `font_idx` on (shape-core.cpp).
  errors::Result<std::vector<GlyphInfo>> do_shape(std::size_t font_idx, std::string_view text,
                                                  double size, std::uint32_t dpi,
                                                  std::vector<char32_t>& no_glyphs,
                                                  std::optional<cell::Presentation> presentation,
                                                  bidi::Direction direction,
                                                  std::optional<ByteRange> range,
                                                  const surface::CellCluster* presentation_width);

  std::size_t font_count() const { return fonts_.size(); }
  // Whether the slot holds a loaded font.
  bool is_loaded(std::size_t font_idx) const;

 private:
  struct ShapeRequest;
  HarfbuzzShaper(std::vector<ParsedFont> fonts, raster::Library library,
                 raster::FontOptions options, hb_language_t language);

  errors::Result<std::vector<GlyphInfo>> shape_pass(const ShapeRequest& request,
                                                    std::size_t font_idx, bool accept_missing);
  // The load flags of a font's HarfBuzz font, from the font, else the
  // configuration, else the dpi.
  int load_flags(const ParsedFont& font, std::uint32_t dpi) const;

  std::vector<ParsedFont> fonts_;
  std::vector<FontSlot> slots_;
  raster::Library library_;
  raster::FontOptions options_;
  std::vector<hb_feature_t> default_features_;
  hb_language_t language_;
  std::map<std::tuple<std::size_t, double, std::uint32_t>, FontMetrics> metrics_;
};

// The features of the texts that HarfBuzz can parse; others are left out.
std::vector<hb_feature_t> parse_features(std::span<const std::string> texts);

}  // namespace font::shape
