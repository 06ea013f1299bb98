// The code points a face covers, read from its character maps.

#include "font/raster/face.h"

namespace font::raster {
namespace {

// Codes above the last Unicode code point are left out: only a broken or
// hostile character map holds them, and they are no code points.
constexpr FT_ULong kLastCodePoint = 0x10FFFF;

// Adds the codes of the selected character map, one range per run.
void add_charmap_runs(FT_Face face, RangeSet& coverage) {
  FT_UInt glyph = 0;
  FT_ULong code = FT_Get_First_Char(face, &glyph);
  std::optional<FT_ULong> run_start;
  FT_ULong run_end = 0;  // exclusive
  while (glyph != 0 && code <= kLastCodePoint) {
    if (run_start && code == run_end) {
      ++run_end;
    } else {
      if (run_start) coverage.add_range(*run_start, run_end);
      run_start = code;
      run_end = code + 1;
    }
    const FT_ULong next = FT_Get_Next_Char(face, code, &glyph);
    if (next <= code) break;  // codes only grow; guard against a map that says otherwise
    code = next;
  }
  if (run_start) coverage.add_range(*run_start, run_end);
}

}  // namespace

RangeSet Face::compute_coverage() {
  if (handle_.coverage) return *handle_.coverage;
  RangeSet coverage;
  FT_Face face = face_.get();
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) add_charmap_runs(face, coverage);
  if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
    add_charmap_runs(face, coverage);
    // Symbol fonts map their glyphs at U+F0xx; they stand for U+00xx too.
    for (std::uint32_t c = 0xF000; c <= 0xF0FF; ++c) {
      if (coverage.contains(c)) coverage.add_range(c - 0xF000, c - 0xF000 + 1);
    }
  }
  return coverage;
}

}  // namespace font::raster
