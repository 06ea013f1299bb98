#pragma once

// The shaper of one loaded font and its fallback list: text runs become
// positioned glyphs, each from the first font of the list that has it, and
// the list's fonts are measured. HarfBuzz does the work
// (harfbuzz-shaper.h); `new_shaper` makes the one the configuration selects.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bidi/level.h"
#include "cell/unicode-width.h"
#include "errors/error.h"
#include "font/parse/parsed-font.h"
#include "font/raster/font-options.h"
#include "font/shape/font-metrics.h"
#include "surface/line/cell-cluster.h"

namespace font::shape {

// One shaped glyph; positions in pixels.
struct GlyphInfo {
  // The cluster's text when it is exactly one character.
  std::optional<char32_t> only_char;
  bool is_space = false;  // the cluster is the single byte 0x20
  std::uint8_t num_cells = 0;
  std::uint32_t cluster = 0;  // byte offset of the cluster's start in the text
  std::size_t font_idx = 0;   // 0 is the primary font
  std::uint32_t glyph_pos = 0;
  double x_advance = 0;
  double y_advance = 0;
  double x_offset = 0;
  double y_offset = 0;

  friend bool operator==(const GlyphInfo&, const GlyphInfo&) = default;
};

// A byte range [start, end) of a text.
struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

class FontShaper {
 public:
  virtual ~FontShaper() = default;

  // Shapes `range` of `text` (all of it when absent; the rest is context) at
  // `size` points. Characters that no font of the list has are appended to
  // `no_glyphs`. With `presentation_width`, the cluster the text came from,
  // glyphs cover that cluster's cells; without it, the text's column width.
  virtual errors::Result<std::vector<GlyphInfo>> shape(
      std::string_view text, double size, std::uint32_t dpi, std::vector<char32_t>& no_glyphs,
      std::optional<cell::Presentation> presentation, bidi::Direction direction,
      std::optional<ByteRange> range, const surface::CellCluster* presentation_width) = 0;
  // The metrics of the first font of the list whose cell height is near the
  // size asked for.
  virtual errors::Result<FontMetrics> metrics(double size, std::uint32_t dpi) = 0;
  virtual errors::Result<FontMetrics> metrics_for_idx(std::size_t font_idx, double size,
                                                      std::uint32_t dpi) = 0;
};

// The shaper of `options.font_shaper` over `fonts` (primary first).
// Allsorts fails with "The incomplete Allsorts shaper has been removed".
errors::Result<std::unique_ptr<FontShaper>> new_shaper(const raster::FontOptions& options,
                                                       std::span<const ParsedFont> fonts);

// The cells that bytes [start, end) of the cluster's text cover: each cell
// counted once, with its width. Wraps at 256 like the cell counts it feeds.
std::uint8_t cell_width_of_byte_range(const surface::CellCluster& cluster, std::size_t start,
                                      std::size_t end);

}  // namespace font::shape
