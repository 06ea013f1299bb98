// Cutting glyph spans.

#include "gui/screen-line/glyph-pieces.h"

#include <algorithm>

namespace gui::screen_line {
namespace {

// [a, b) cut into the parts before, inside and after `range`.
void cut(PixelSpan s, PixelSpan range, std::vector<PixelSpan>& out) {
  // Both edges are clamped into the span, and `hi` never falls below `lo`, so a range that misses
  // the span gives empty parts instead of reversed ones. [10, 20) cut by [15, 30) gives [10, 15),
  // [15, 20) and [20, 20).
  const float lo = std::clamp(range.start, s.start, s.end);
  const float hi = std::clamp(range.end, lo, s.end);
  out.push_back({s.start, lo});
  out.push_back({lo, hi});
  out.push_back({hi, s.end});
}

bool within(float x, PixelSpan r) { return r.start <= x && x < r.end; }

}  // namespace

std::vector<GlyphPiece> glyph_pieces(PixelSpan glyph, PixelSpan cursor, PixelSpan selection) {
  std::vector<PixelSpan> by_cursor;
  cut(glyph, cursor, by_cursor);
  std::vector<PixelSpan> spans;
  cut(by_cursor[0], selection, spans);
  // The part under the cursor is not cut by the selection, because there the cursor takes
  // precedence.
  spans.push_back(by_cursor[1]);
  cut(by_cursor[2], selection, spans);

  std::vector<GlyphPiece> pieces;
  for (const PixelSpan& s : spans) {
    if (!(s.start < s.end)) continue;
    GlyphPiece piece{s};
    piece.in_cursor = within(s.start, cursor);
    piece.selected = !piece.in_cursor && within(s.start, selection);
    pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace gui::screen_line
