// Loading glyphs: rendered into the glyph slot, as outlines for the colour
// glyph renderers, and the clip boxes of colour glyphs.

#include <string>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include "font/raster/face.h"
#include "font/raster/freetype-error.h"

// Added in FreeType 2.13; older versions ignore the bit and hand SVG glyphs
// back in SVG format, which is refused below.
#ifndef FT_LOAD_NO_SVG
#define FT_LOAD_NO_SVG (1L << 24)
#endif

namespace font::raster {
namespace {

// Loads glyphs through the face's single FreeType glyph slot, either rendered into a bitmap or
// walked into a list of DrawOps, and looks up the clip boxes of colour glyphs. For an outline,
// FreeType calls the small callbacks here in drawing order, and each appends one element to the
// vector handed through as the user pointer. Every load overwrites the slot, so a rendered result
// has to be used before the next load on the same face.
float to_float(FT_Pos value) { return static_cast<float>(value) / 65536.0f; }

// The pointer must be the address of a DrawOp vector, as load_glyph_outline passes it; the cast
// cannot check this.
std::vector<DrawOp>& ops_of(void* user) { return *static_cast<std::vector<DrawOp>*>(user); }

int move_to(const FT_Vector* to, void* user) {
  ops_of(user).push_back(MoveTo{to_float(to->x), to_float(to->y)});
  // Zero tells FreeType to go on; any other value would end the decomposition with that value as
  // its error.
  return 0;
}

int line_to(const FT_Vector* to, void* user) {
  ops_of(user).push_back(LineTo{to_float(to->x), to_float(to->y)});
  return 0;
}

// FreeType's conic segments are quadratic curves with one control point, hence QuadTo.
int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
  ops_of(user).push_back(
      QuadTo{to_float(control->x), to_float(control->y), to_float(to->x), to_float(to->y)});
  return 0;
}

int cubic_to(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
             void* user) {
  ops_of(user).push_back(CubicTo{to_float(control1->x), to_float(control1->y),
                                 to_float(control2->x), to_float(control2->y), to_float(to->x),
                                 to_float(to->y)});
  return 0;
}

// "outl", "bits", ...: FreeType's four-letter glyph format tags.
std::string format_name(FT_Glyph_Format format) {
  std::string name;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((static_cast<unsigned long>(format) >> shift) & 0xFF);
    name += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return name;
}

}  // namespace

std::expected<FT_GlyphSlot, GlyphLoadError> Face::load_and_render_glyph(
    std::uint32_t glyph, FT_Int32 load_flags, FT_Render_Mode render_mode, bool synthesize_bold) {
  FT_Face face = face_.get();
  if (const FT_Error error = FT_Load_Glyph(face, glyph, load_flags | FT_LOAD_NO_SVG); error != 0) {
    return std::unexpected(GlyphLoadError::failed(freetype_error(error).add_context(
        fmt::format("load_and_render_glyph: FT_Load_Glyph glyph_index:{}", glyph))));
  }
  FT_GlyphSlot slot = face->glyph;
  // Tested before anything touches the slot's content, so the caller can tell an SVG glyph from a
  // failed render.
  if (slot->format == FT_GLYPH_FORMAT_SVG) return std::unexpected(GlyphLoadError::is_svg());
  // Emboldening changes the loaded glyph in place, so it has to come before rendering.
  if (synthesize_bold) FT_GlyphSlot_Embolden(slot);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_OpaquePaint paint{nullptr, 1};
    // A paint is found just for COLR version 1 glyphs; version 0 glyphs and plain outlines go on
    // to be rendered.
    if (FT_Get_Color_Glyph_Paint(face, glyph, FT_COLOR_NO_ROOT_TRANSFORM, &paint)) {
      return std::unexpected(GlyphLoadError::is_colr1_or_later());
    }
  }
  if (const FT_Error error = FT_Render_Glyph(slot, render_mode); error != 0) {
    return std::unexpected(GlyphLoadError::failed(
        freetype_error(error).add_context("load_and_render_glyph: FT_Render_Glyph")));
  }
  // The slot belongs to the face; the caller gets a view of it, not a copy.
  return slot;
}

errors::Result<std::vector<DrawOp>> Face::load_glyph_outline(std::uint32_t glyph,
                                                             FT_Int32 load_flags) {
  FT_Face face = face_.get();
  if (const FT_Error error = FT_Load_Glyph(face, glyph, load_flags); error != 0) {
    return std::unexpected(freetype_error(error).add_context(fmt::format("FT_Load_Glyph {}", glyph)));
  }
  // Bitmap and SVG glyphs leave no outline in the slot to decompose.
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    return errors::failf("Expected FT_COLR_PAINTFORMAT_GLYPH to be an outline, got {}",
                         format_name(face->glyph->format));
  }
  static constexpr FT_Outline_Funcs kFuncs{
      .move_to = move_to, .line_to = line_to, .conic_to = conic_to, .cubic_to = cubic_to,
      .shift = 0, .delta = 0};
  std::vector<DrawOp> ops;
  // On failure the elements gathered up to that point go into the error text, which shows where
  // the walk stopped.
  if (FT_Outline_Decompose(&face->glyph->outline, &kFuncs, &ops) != 0) {
    return errors::failf("FT_Outline_Decompose. ops so far: {}", to_string(ops));
  }
  // One ClosePath ends the whole list; earlier contours end where the next MoveTo starts. A glyph
  // without contours, such as a space, gives an empty list.
  if (!ops.empty()) ops.push_back(ClosePath{});
  return ops;
}

errors::Result<FT_ClipBox> Face::get_color_glyph_clip_box(std::uint32_t glyph) const {
  FT_ClipBox box{};
  // FreeType answers with a plain yes or no here, so the message has no error code to carry.
  if (!FT_Get_Color_Glyph_ClipBox(face_.get(), glyph, &box)) {
    return errors::failf("FT_Get_Color_Glyph_ClipBox for glyph {} failed", glyph);
  }
  return box;
}

}  // namespace font::raster
