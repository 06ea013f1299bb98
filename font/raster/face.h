#pragma once

// One opened FreeType face: the source it was opened from, the size last set
// on it, its selected colour palette, and what it can tell about itself
// (names, coverage, weight and width, named instances, palettes) and its
// glyphs. Made by `Library::face_from_locator`. The FreeType face is stateful
// (current size, named instance, glyph slot): one thread at a time.
//
// Sizing and cell metrics are in face-size.cpp, names in face-names.cpp,
// coverage in face-coverage.cpp, weight and width in face-weight.cpp,
// palettes in face-palettes.cpp, glyph loading in face-glyphs.cpp; the named
// instances, which become parsed fonts, in parse/face-variations.cpp.

#include <cstdint>
#include <expected>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H

#include "errors/error.h"
#include "font/parse/font-data-handle.h"
#include "font/ranges/range-set.h"
#include "font/raster/draw-op.h"
#include "font/raster/glyph-load-error.h"
#include "font/raster/library.h"
#include "font/raster/selected-font-size.h"

namespace font {
class ParsedFont;
}  // namespace font

namespace font::raster {

struct CellMetrics {
  double width = 0;
  double height = 0;
};

// One decoded record of the `name` table.
struct SfntName {
  std::string name;
  std::uint16_t platform_id = 0;
  std::uint16_t encoding_id = 0;
  std::uint16_t language_id = 0;
  std::uint16_t name_id = 0;
};

// Records by name id, each list in table order.
using SfntNames = std::map<std::uint16_t, std::vector<SfntName>>;

inline constexpr std::uint16_t kFamilyNameId = 1;
inline constexpr std::uint16_t kSubfamilyNameId = 2;
inline constexpr std::uint16_t kPostscriptNameId = 6;
inline constexpr std::uint16_t kTypographicFamilyNameId = 16;
inline constexpr std::uint16_t kTypographicSubfamilyNameId = 17;

// The text of the first of `ids` that has records: an English Windows record
// at once, else the last Macintosh one, else the last other Windows one, else
// the last Unicode or ISO one, else the first record of the id.
std::optional<std::string> select_name_record(const SfntNames& names,
                                              std::initializer_list<std::uint16_t> ids);

struct PaletteInfo {
  struct Palette {
    std::string name;  // empty when the font names none
    std::uint16_t flags = 0;
    std::vector<std::string> entry_names;  // the same for every palette
  };
  std::size_t num_palettes = 0;
  // Empty unless the font has palette names and flags.
  std::vector<Palette> palettes;

  std::string to_string() const;
};

// OS/2 weight and width classes, scaled for a named instance.
struct WeightAndWidth {
  std::uint16_t weight = 400;
  std::uint16_t width = 5;
};

class Face {
 public:
  Face(FontDataHandle handle, FaceHandle face, std::shared_ptr<const LibraryState> library);
  Face(Face&&) noexcept = default;
  Face& operator=(Face&&) noexcept = default;

  const FontDataHandle& handle() const { return handle_; }
  FT_Face get() const { return face_.get(); }
  FT_Library library() const { return library_->library; }
  const FontOptions& options() const { return library_->options; }

  // Sets the size, from the cache when point size and dpi are those of the
  // last call. Scalable faces are scaled; faces that cannot be scaled select
  // the fixed strike nearest to the pixel height. The cap height is measured
  // from the rendered letter I and is absent when that fails.
  errors::Result<SelectedFontSize> set_font_size(double point_size, std::uint32_t dpi);
  // The line height and the widest printable ASCII advance at the current size.
  CellMetrics cell_metrics();

  // Empty text when FreeType has none.
  std::string family_name() const;
  std::string style_name() const;
  std::string postscript_name() const;
  std::optional<std::string> get_glyph_name(std::uint32_t glyph) const;
  errors::Result<SfntName> get_sfnt_name(std::uint32_t index) const;
  // The records of the family, subfamily, PostScript, typographic family and
  // typographic subfamily names that can be decoded.
  SfntNames get_sfnt_names() const;

  // The handle's coverage when it has one, else the Unicode character map's
  // codes, plus those of a symbol character map (whose U+F0xx codes also
  // cover U+00xx). Leaves the symbol map selected when there is one.
  RangeSet compute_coverage();
  WeightAndWidth weight_and_width() const;
  // One parsed font per named instance; an error when the face has no
  // variation axes.
  errors::Result<std::vector<ParsedFont>> variations();

  errors::Result<PaletteInfo> get_palette_data() const;
  errors::Result<void> select_palette(std::uint16_t index);
  // The colours of the selected palette; empty before `select_palette`.
  std::span<const FT_Color> selected_palette() const { return palette_; }

  // Loads the glyph (never as SVG) and renders it into the glyph slot.
  // Refuses SVG glyphs and glyphs with a COLR version 1 paint.
  std::expected<FT_GlyphSlot, GlyphLoadError> load_and_render_glyph(std::uint32_t glyph,
                                                                    FT_Int32 load_flags,
                                                                    FT_Render_Mode render_mode,
                                                                    bool synthesize_bold);
  // The glyph's outline; coordinates are FreeType's divided by 65536.
  errors::Result<std::vector<DrawOp>> load_glyph_outline(std::uint32_t glyph,
                                                         FT_Int32 load_flags);
  errors::Result<FT_ClipBox> get_color_glyph_clip_box(std::uint32_t glyph) const;

 private:
  struct SizeRequest {
    double point_size;
    std::uint32_t dpi;
    SelectedFontSize selected;
  };

  // Sets the size and measures the cell it implies.
  errors::Result<MeasuredSize> select_size(double point_size, std::uint32_t dpi);
  errors::Result<double> measure_cap_height();
  // The decodable records whose name id is wanted, by id.
  SfntNames sfnt_names_where(const std::function<bool(std::uint16_t)>& wanted) const;
  // The chosen text of one name id; empty when there is none.
  std::string name_text(std::uint16_t name_id) const;

  FontDataHandle handle_;
  std::optional<SizeRequest> size_cache_;
  // Declared before the face so that the face is destroyed first.
  std::shared_ptr<const LibraryState> library_;
  FaceHandle face_;
  std::span<const FT_Color> palette_;
};

}  // namespace font::raster
