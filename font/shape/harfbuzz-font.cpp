// HarfBuzz fonts from parsed fonts, with synthetic italic and bold.

#include "font/shape/harfbuzz-font.h"

#include <cmath>

#include <hb-ot.h>

namespace font::shape {
namespace {

// Builds a HarfBuzz font in steps, from bytes to blob to face to font, then applies the slant and
// emboldening the parsed font asks for. Each step needs the one before, and a failure returns at
// once while the smart pointers release what was made. Emboldening has two forms chosen by the
// HarfBuzz version; both take the font and return the one to use in its place, so the caller need
// not know which was built.
constexpr float kSyntheticSlant = 0.2f;
constexpr SyntheticBold kSyntheticBold{.x = 0.02f, .y = 0.02f, .in_place = false};

#if HB_VERSION_ATLEAST(7, 0, 0)

FontPtr embolden(FontPtr font) {
  hb_font_set_synthetic_bold(font.get(), kSyntheticBold.x, kSyntheticBold.y,
                             kSyntheticBold.in_place);
  return font;
}

#else

// HarfBuzz before 7 cannot embolden. For shaping only the advances matter:
// a sub-font widens every non-zero horizontal advance by the emboldening
// strength, as later HarfBuzz does when not emboldening in place.
void emboldened_h_advances(hb_font_t* font, void*, unsigned count, const hb_codepoint_t* glyphs,
                           unsigned glyph_stride, hb_position_t* advances, unsigned advance_stride,
                           void*) {
  // The parent fills the whole array first, in its own scale; the loop then adjusts the values in
  // place.
  hb_font_t* parent = hb_font_get_parent(font);
  hb_font_get_glyph_h_advances(parent, count, glyphs, glyph_stride, advances, advance_stride);
  int x_scale = 0;
  int y_scale = 0;
  hb_font_get_scale(font, &x_scale, &y_scale);
  int parent_x_scale = 0;
  hb_font_get_scale(parent, &parent_x_scale, &y_scale);
  // With an x scale of 1000 the strength is 20 units. The absolute value keeps it from going
  // negative when the scale is.
  const auto strength = static_cast<hb_position_t>(
      std::fabs(std::round(static_cast<float>(x_scale) * kSyntheticBold.x)));
  auto* advance = advances;
  for (unsigned i = 0; i < count; ++i) {
    // Brings the parent's advance to this font's scale: 500 at parent scale 1000 becomes 1000 at
    // scale 2000. The product is taken in 64 bits so that it cannot overflow before the division.
    if (parent_x_scale != 0 && parent_x_scale != x_scale) {
      *advance = static_cast<hb_position_t>(static_cast<std::int64_t>(*advance) * x_scale /
                                            parent_x_scale);
    }
    // Zero advances stay zero, so combining marks take up no room of their own.
    if (*advance != 0) *advance += strength;
    advance = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advance) + advance_stride);
  }
}

hb_font_funcs_t* emboldening_funcs() {
  static hb_font_funcs_t* const funcs = [] {
    hb_font_funcs_t* made = hb_font_funcs_create();
    hb_font_funcs_set_glyph_h_advances_func(made, emboldened_h_advances, nullptr, nullptr);
    hb_font_funcs_make_immutable(made);
    return made;
  }();
  return funcs;
}

FontPtr embolden(FontPtr font) {
  // The sub-font holds its own reference to the parent, so the parent outlives the pointer dropped
  // on return.
  FontPtr sub(hb_font_create_sub_font(font.get()));
  hb_font_set_funcs(sub.get(), emboldening_funcs(), nullptr, nullptr);
  return sub;
}

#endif

}  // namespace

errors::Result<HarfbuzzFont> font_from_parsed_font(const ParsedFont& parsed,
                                                   raster::FileAccess access) {
  auto blob = blob_from_source(parsed.handle.source, access);
  if (!blob) return std::unexpected(std::move(blob).error());
  // HarfBuzz reads the face index from the low 16 bits and the named instance from the high ones:
  // variation 2 with index 1 gives 131073.
  const unsigned index = (parsed.handle.variation << 16) + parsed.handle.index;
  // The face takes its own reference to the blob, as the font does to the face, so both locals may
  // go at the end of the function.
  FacePtr face(hb_face_create(blob->get(), index));
  if (face.get() == hb_face_get_empty()) return errors::fail("failed to create harfbuzz Face");
  FontPtr font(hb_font_create(face.get()));
  if (font.get() == hb_font_get_empty()) return errors::fail("failed to create harfbuzz Font");
  hb_ot_font_set_funcs(font.get());

  // Set before emboldening, which may put a sub-font over this font.
  if (parsed.synthesize_italic) hb_font_set_synthetic_slant(font.get(), kSyntheticSlant);
  std::optional<SyntheticBold> bold;
  if (parsed.synthesize_bold) {
    font = embolden(std::move(font));
    // Recorded beside the font so that callers can read the strengths back whichever form of
    // emboldening was used.
    bold = kSyntheticBold;
  }
  return HarfbuzzFont(std::move(font), bold);
}

}  // namespace font::shape
