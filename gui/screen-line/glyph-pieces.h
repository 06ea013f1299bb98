#pragma once

// A glyph's horizontal span cut where the cursor and the selection begin
// and end, so that each piece can take its own colours: first at the
// cursor's edges, then the parts outside the cursor at the selection's.
// At most seven pieces, left to right, none empty.

#include <vector>

namespace gui::screen_line {

struct PixelSpan {
  float start = 0;
  float end = 0;  // exclusive

  friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

struct GlyphPiece {
  PixelSpan span;
  bool in_cursor = false;
  bool selected = false;

  friend bool operator==(const GlyphPiece&, const GlyphPiece&) = default;
};

// `cursor` and `selection` may be empty (start == end).
std::vector<GlyphPiece> glyph_pieces(PixelSpan glyph, PixelSpan cursor, PixelSpan selection);

}  // namespace gui::screen_line
