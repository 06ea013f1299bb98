// Setting a face's size: the cell a size implies, the fixed strike of a
// bitmap font, and the cap height measured from the rendered letter I.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "font/log-targets.h"
#include "font/raster/face.h"
#include "font/raster/freetype-error.h"
#include "logging/log.h"

namespace font::raster {
namespace {

// 26.6 fixed point, rounded to nearest with ties to even; saturating.
FT_F26Dot6 to_26_6(double points) {
  // A 26.6 value counts 64ths: 12 points give 768 and 10.5 give 672.
  const double scaled = std::nearbyint(points * 64.0);
  // Clamping would let not-a-number through, and converting that to an integer is undefined.
  if (std::isnan(scaled)) return 0;
  constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
  return static_cast<FT_F26Dot6>(std::clamp(scaled, -kLimit, kLimit));
}

// Truncated toward zero and saturated to 16 bits; not-a-number gives 0.
int to_strike_target(double pixel_height) {
  if (std::isnan(pixel_height)) return 0;
  // 13.9 becomes 13. The 16-bit range also keeps the later subtraction from a strike height small.
  return static_cast<int>(std::clamp(std::trunc(pixel_height), -32768.0, 32767.0));
}

std::string_view pixel_mode_name(unsigned char mode) {
  switch (mode) {
    case FT_PIXEL_MODE_NONE: return "FT_PIXEL_MODE_NONE";
    case FT_PIXEL_MODE_MONO: return "FT_PIXEL_MODE_MONO";
    case FT_PIXEL_MODE_GRAY: return "FT_PIXEL_MODE_GRAY";
    case FT_PIXEL_MODE_GRAY2: return "FT_PIXEL_MODE_GRAY2";
    case FT_PIXEL_MODE_GRAY4: return "FT_PIXEL_MODE_GRAY4";
    case FT_PIXEL_MODE_LCD: return "FT_PIXEL_MODE_LCD";
    case FT_PIXEL_MODE_LCD_V: return "FT_PIXEL_MODE_LCD_V";
    case FT_PIXEL_MODE_BGRA: return "FT_PIXEL_MODE_BGRA";
    default: return "unknown pixel mode";
  }
}

// Expects a pixel mode that inked_height has let through, since the default branch treats whatever
// is left as BGRA. A mode added there needs its own case here.
bool row_has_ink(const FT_Bitmap& bitmap, const unsigned char* row) {
  const unsigned width = bitmap.width;
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      for (unsigned x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit of each byte: x = 10 tests byte 1 with the mask
        // 0x20.
        if (row[x / 8] & (0x80 >> (x % 8))) return true;
      }
      return false;
    case FT_PIXEL_MODE_GRAY:
      return std::any_of(row, row + width, [](unsigned char b) { return b != 0; });
    case FT_PIXEL_MODE_LCD:
      // An LCD bitmap's width counts subpixels, three per pixel. Rounding down to whole pixels
      // makes a width of 10 test 9 bytes.
      return std::any_of(row, row + width / 3 * 3, [](unsigned char b) { return b != 0; });
    default:  // FT_PIXEL_MODE_BGRA
      for (unsigned x = 0; x < width; ++x) {
        // The fourth byte is alpha, so a fully transparent pixel is no ink whatever its colour.
        if (row[4 * x + 3] != 0) return true;
      }
      return false;
  }
}

// The distance between the first and the last row with ink.
errors::Result<double> inked_height(const FT_Bitmap& bitmap) {
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_LCD:
    case FT_PIXEL_MODE_BGRA:
      break;
    default:
      return errors::failf("unhandled pixel mode {}", pixel_mode_name(bitmap.pixel_mode));
  }
  // The sign of the pitch tells just whether rows run down or up, which does not change the
  // distance between the outer rows.
  const std::size_t pitch = static_cast<std::size_t>(std::abs(bitmap.pitch));
  std::optional<unsigned> first;
  unsigned last = 0;
  // A null buffer skips the loop and ends in the error below, as a bitmap without ink does.
  for (unsigned r = 0; bitmap.buffer != nullptr && r < bitmap.rows; ++r) {
    if (!row_has_ink(bitmap, bitmap.buffer + r * pitch)) continue;
    if (!first) first = r;
    last = r;
  }
  if (!first) return errors::fail("didn't find any rasterized rows?");
  // A difference of row indexes: ink from row 2 to row 11 gives 9.
  return static_cast<double>(last - *first);
}

std::string bitmap_size_text(const FT_Bitmap_Size& size) {
  return fmt::format("FT_Bitmap_Size {{ height: {}, width: {}, size: {}, x_ppem: {}, y_ppem: {} }}",
                     size.height, size.width, size.size, size.x_ppem, size.y_ppem);
}

}  // namespace

// Tries three sources in turn: the face's own last request, the measurements shared through the
// library, and a full measurement. Each path that succeeds leaves the FreeType face at the
// requested size and the request in size_cache_.
errors::Result<SelectedFontSize> Face::set_font_size(double point_size, std::uint32_t dpi) {
  // Nothing is set in FreeType here, which relies on the face still having that size. Code that
  // changes the size through get() would leave this answer stale.
  if (size_cache_ && size_cache_->point_size == point_size && size_cache_->dpi == dpi) {
    return size_cache_->selected;
  }
  if (const MeasuredSize* known = library_->measured_sizes.find(handle_, point_size, dpi)) {
    // A known measurement spares the glyph loading, but the size is state of this FreeType face
    // and still has to be set. A stored strike index means a fixed bitmap size; without one the
    // face is scaled.
    const FT_Error error = known->strike ? FT_Select_Size(face_.get(), *known->strike)
                                         : FT_Set_Char_Size(face_.get(), to_26_6(point_size),
                                                            to_26_6(point_size), dpi, dpi);
    if (auto ok = check_freetype(error, known->strike ? "FT_Select_Size" : "FT_Set_Char_Size"); !ok) {
      return std::unexpected(std::move(ok).error());
    }
    size_cache_ = SizeRequest{point_size, dpi, known->selected};
    return known->selected;
  }
  auto measured = select_size(point_size, dpi);
  if (!measured) return std::unexpected(std::move(measured).error());
  // A reference, so the cap height filled in below is also part of what is remembered for later
  // calls.
  SelectedFontSize& selected = measured->selected;
  // Has to follow select_size, because the letter is rendered at the face's current size. A
  // failure is just logged, and the size is returned without a cap height.
  if (auto cap = measure_cap_height()) {
    selected.cap_height = *cap;
    // The ratio is taken against the cell height: a cap height of 14 in a cell of 20 gives 0.7.
    selected.cap_height_ratio = *cap / selected.height;
  } else {
    logging::debug(kFtwrapLogTarget, "no cap height for {}: {}", source_name(handle_.source),
                   cap.error());
  }
  size_cache_ = SizeRequest{point_size, dpi, selected};
  library_->measured_sizes.remember(handle_, point_size, dpi, *measured);
  return size_cache_->selected;
}

errors::Result<MeasuredSize> Face::select_size(double point_size, std::uint32_t dpi) {
  FT_Face face = face_.get();
  // A point is 1/72 inch, so 12 points at 96 dpi are 16 pixels.
  const double pixel_height = dpi * point_size / 72.0;
  logging::debug(kFtwrapLogTarget, "set_char_size computing {} dpi={} (pixel height={})",
                 point_size, dpi, pixel_height);
  const FT_F26Dot6 size = to_26_6(point_size);
  const FT_Error error = FT_Set_Char_Size(face, size, size, dpi, dpi);
  // A face can accept the size and still report a height of 0, which would give a cell without
  // height, so that case goes on to the strikes too.
  if (error == 0 && face->height != 0) {
    const CellMetrics cell = cell_metrics();
    return MeasuredSize{.selected = {.cap_height = std::nullopt,
                                     .cap_height_ratio = std::nullopt,
                                     .width = cell.width,
                                     .height = cell.height,
                                     .is_scaled = true},
                        .strike = std::nullopt};
  }

  // Kept for later: it is returned when the face has no strikes to fall back on, and otherwise
  // just logged.
  errors::Error failure = error != 0
                              ? freetype_error(error).add_context("FT_Set_Char_Size")
                              : errors::Error("font has 0 height, fallback to bitmaps");
  logging::debug(kFtwrapLogTarget, "set_char_size: {}, will inspect strikes", failure);
  if (face->num_fixed_sizes <= 0 || face->available_sizes == nullptr) {
    return std::unexpected(std::move(failure));
  }

  const int target = to_strike_target(pixel_height);
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int idx = 0; idx < face->num_fixed_sizes; ++idx) {
    const FT_Bitmap_Size& strike = face->available_sizes[idx];
    logging::debug(kFtwrapLogTarget, "idx={} info={}", idx, bitmap_size_text(strike));
    const int distance = std::abs(static_cast<int>(strike.height) - target);
    // The strict comparison keeps the first of equally near strikes: for a target of 14, strikes
    // of 12, 16 and 20 are 2, 2 and 6 away, and 12 is chosen.
    if (distance < best_distance) {
      best = idx;
      best_distance = distance;
    }
  }
  // The strike must be selected before cell_metrics runs, since that reads the face's current
  // size.
  if (auto ok = check_freetype(FT_Select_Size(face, best), "FT_Select_Size"); !ok) {
    return std::unexpected(std::move(ok).error());
  }
  const CellMetrics cell = cell_metrics();
  const FT_Bitmap_Size& strike = face->available_sizes[best];
  // The larger of measured cell and strike size is taken in each direction, so the cell is not
  // smaller than the strike's nominal size. The strike index is kept so that set_font_size can
  // select it again without searching.
  return MeasuredSize{
      .selected = {.cap_height = std::nullopt,
                   .cap_height_ratio = std::nullopt,
                   .width = std::max(cell.width, static_cast<double>(strike.width)),
                   .height = std::max(cell.height, static_cast<double>(strike.height)),
                   .is_scaled = false},
      .strike = best};
}

errors::Result<double> Face::measure_cap_height() {
  const FT_UInt glyph = FT_Get_Char_Index(face_.get(), 'I');
  // Glyph 0 is the missing-glyph shape, whose height would say nothing about capitals.
  if (glyph == 0) return errors::fail("no I from which to compute cap height");
  const FontOptions& opts = options();
  const FT_Int32 load_flags = FT_LOAD_TARGET_(static_cast<int>(opts.freetype_load_target)) |
                              FT_LOAD_COLOR | opts.freetype_load_flags.value_or(0);
  // Without a render target of its own, the load target is used for rendering as well.
  const auto render_mode = static_cast<FT_Render_Mode>(
      opts.freetype_render_target.value_or(opts.freetype_load_target));
  auto slot = load_and_render_glyph(glyph, load_flags, render_mode, false);
  if (!slot) return std::unexpected(std::move(slot).error().error());
  return inked_height((*slot)->bitmap);
}

CellMetrics Face::cell_metrics() {
  FT_Face face = face_.get();
  // y_scale is 16.16 fixed point and turns font units into 64ths of a pixel. At 16 pixels per em
  // and 1000 units per em the scale is about 1.024, so a face height of 1200 gives about 19.2
  // pixels.
  const double scale = face->size != nullptr ? face->size->metrics.y_scale / 65536.0 : 0.0;
  const double height = scale * face->height / 64.0;

  FT_Pos widest = 0;
  int loaded = 0;
  // Glyphs that fail to load are passed over and not counted. Each load replaces the glyph slot,
  // so a glyph rendered earlier is gone after cell_metrics.
  const auto sample = [&](FT_UInt glyph) {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return;
    widest = std::max(widest, face->glyph->metrics.horiAdvance);
    ++loaded;
  };
  for (FT_ULong c = 0x20; c <= 0x7F; ++c) {
    // Characters the font lacks map to glyph 0 and are left out, so the missing-glyph shape cannot
    // widen the cell.
    if (const FT_UInt glyph = FT_Get_Char_Index(face, c); glyph != 0) sample(glyph);
  }
  // A font without ASCII, such as one of symbols, gets its first few glyphs sampled instead.
  // Indexes past the last glyph fail to load and do no harm.
  if (widest == 0) {
    for (FT_UInt glyph = 1; glyph <= 7; ++glyph) sample(glyph);
  }
  // No sample had an advance above zero, so the width is guessed from the height to avoid a cell
  // of width 0.
  if (widest == 0) {
    logging::error(kFtwrapLogTarget,
                   "Couldn't find usable advance metrics out of {} glyphs sampled from the font, "
                   "so guessing width == height",
                   loaded);
    return {height, height};
  }
  // Advances are in 64ths of a pixel: 614 gives about 9.6. The fraction is kept, and any rounding
  // is left to the caller.
  return {static_cast<double>(widest) / 64.0, height};
}

}  // namespace font::raster
