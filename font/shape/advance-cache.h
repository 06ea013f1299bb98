#pragma once

// A font that remembers the horizontal advances of its FreeType parent.
// With hinting on, FreeType finds an advance by loading and hinting the whole
// glyph, and HarfBuzz keeps only 256 advances of its own, so shaping a screen
// of mixed text would hint the same glyphs again on every line. This sub-font
// answers advances it has seen from pages of 256 glyphs made on demand, asks
// its parent for the others, and leaves every other function to the parent.
//
//   auto cached = CachedAdvances::create(ft_font);
//   hb_shape(cached->get(), buffer, ...);
//   // after FT_Set_Char_Size and hb_ft_font_changed(ft_font):
//   cached->parent_changed();

#include <cstddef>

#include <hb.h>

#include "errors/error.h"
#include "font/shape/harfbuzz-font.h"

namespace font::shape {

class CachedAdvances {
 public:
  // Holds a reference to `parent`. Errors: "failed to create harfbuzz
  // sub-font".
  static errors::Result<CachedAdvances> create(hb_font_t* parent);

  hb_font_t* get() const { return font_.get(); }
  // Takes the parent's scale, sizes and variation coordinates, and forgets
  // every advance.
  void parent_changed();
  // How many advances were asked of the parent.
  std::size_t misses() const;

 public:
  struct Pages;

 private:
  CachedAdvances(FontPtr font, Pages* pages) : font_(std::move(font)), pages_(pages) {}

  FontPtr font_;
  // Owned by `font_`, which frees it with itself.
  Pages* pages_;
};

}  // namespace font::shape
