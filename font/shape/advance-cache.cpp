// The advance-remembering sub-font: pages of advances indexed by glyph id.

#include "font/shape/advance-cache.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace font::shape {
namespace {

// Answers horizontal advance requests for a sub-font from memory, asking the parent font only for
// glyphs with no remembered value. HarfBuzz hands the installed callback the page table as its
// font data; the callback finds each glyph's slot and fills it on a miss. The sub-font and its
// pages are made together and share one lifetime. After the parent's scale, sizes or variation
// coordinates change, parent_changed must run before the next shaping, or old advances would still
// be served.
constexpr hb_position_t kUnknown = std::numeric_limits<hb_position_t>::min();
constexpr unsigned kPageBits = 8;
// Glyph ids are 16 bits in every font format; larger ids, which only a
// broken font would give, bypass the cache rather than grow it.
constexpr hb_codepoint_t kCachedGlyphs = 1u << 16;

}  // namespace

struct CachedAdvances::Pages {
  using Page = std::array<hb_position_t, 1u << kPageBits>;
  std::vector<std::unique_ptr<Page>> pages;
  std::size_t misses = 0;

  // The high bits pick the page and the low 8 bits the entry: glyph 0x1234 is entry 0x34 of page
  // 0x12. The table grows only as far as the highest page asked for, and pages between stay null.
  // Growing moves the owning pointers, not the pages, so earlier slot pointers stay valid until
  // the pages are cleared.
  hb_position_t* slot(hb_codepoint_t glyph) {
    if (glyph >= kCachedGlyphs) return nullptr;
    const std::size_t page = glyph >> kPageBits;
    if (page >= pages.size()) pages.resize(page + 1);
    if (!pages[page]) {
      pages[page] = std::make_unique<Page>();
      pages[page]->fill(kUnknown);
    }
    return &(*pages[page])[glyph & ((1u << kPageBits) - 1)];
  }
};

namespace {

void cached_h_advances(hb_font_t* font, void* font_data, unsigned count,
                       const hb_codepoint_t* first_glyph, unsigned glyph_stride,
                       hb_position_t* first_advance, unsigned advance_stride, void*) {
  auto* pages = static_cast<CachedAdvances::Pages*>(font_data);
  hb_font_t* parent = hb_font_get_parent(font);
  const auto* glyph = reinterpret_cast<const std::uint8_t*>(first_glyph);
  auto* advance = reinterpret_cast<std::uint8_t*>(first_advance);
  for (unsigned i = 0; i < count; ++i) {
    const hb_codepoint_t id = *reinterpret_cast<const hb_codepoint_t*>(glyph);
    hb_position_t* slot = pages->slot(id);
    hb_position_t value = slot != nullptr ? *slot : kUnknown;
    // A glyph past the cached range has no slot, so it lands here and counts as a miss each time.
    if (value == kUnknown) {
      value = hb_font_get_glyph_h_advance(parent, id);
      ++pages->misses;
      if (slot != nullptr) *slot = value;
    }
    *reinterpret_cast<hb_position_t*>(advance) = value;
    // Strides are in bytes, since the caller's ids and advances may sit inside larger structs;
    // hence the byte pointers.
    glyph += glyph_stride;
    advance += advance_stride;
  }
}

hb_font_funcs_t* cached_funcs() {
  // Built once, on first use, and shared by every cached font; the per-font state travels in the
  // font data instead.
  static hb_font_funcs_t* const funcs = [] {
    hb_font_funcs_t* made = hb_font_funcs_create();
    hb_font_funcs_set_glyph_h_advances_func(made, cached_h_advances, nullptr, nullptr);
    hb_font_funcs_make_immutable(made);
    return made;
  }();
  return funcs;
}

}  // namespace

errors::Result<CachedAdvances> CachedAdvances::create(hb_font_t* parent) {
  FontPtr font(hb_font_create_sub_font(parent));
  if (font.get() == hb_font_get_empty()) return errors::fail("failed to create harfbuzz sub-font");
  auto* pages = new Pages;
  // From here HarfBuzz owns the pages and runs the lambda when the font goes, so the raw pointer
  // kept below must not be deleted.
  hb_font_set_funcs(font.get(), cached_funcs(), pages,
                    [](void* data) { delete static_cast<Pages*>(data); });
  return CachedAdvances(std::move(font), pages);
}

void CachedAdvances::parent_changed() {
  hb_font_t* parent = hb_font_get_parent(font_.get());
  int x_scale = 0;
  int y_scale = 0;
  hb_font_get_scale(parent, &x_scale, &y_scale);
  // A sub-font has its own copy of the scale and does not follow the parent's. The callback passes
  // parent advances on unscaled, so the two scales must match.
  hb_font_set_scale(font_.get(), x_scale, y_scale);
  unsigned x_ppem = 0;
  unsigned y_ppem = 0;
  hb_font_get_ppem(parent, &x_ppem, &y_ppem);
  hb_font_set_ppem(font_.get(), x_ppem, y_ppem);
  hb_font_set_ptem(font_.get(), hb_font_get_ptem(parent));
  unsigned coords_length = 0;
  const int* coords = hb_font_get_var_coords_normalized(parent, &coords_length);
  hb_font_set_var_coords_normalized(font_.get(), coords, coords_length);
  // Only the advances go; the miss count keeps running across changes.
  pages_->pages.clear();
}

std::size_t CachedAdvances::misses() const { return pages_->misses; }

}  // namespace font::shape
