// fontconfig character sets: creating one, and reading one as code-point
// ranges page by page.

#include <bit>

#include "font/locate/fontconfig-pattern.h"

namespace font::locate {

// Moves code points into and out of fontconfig's character sets. A search creates a set and adds
// code points to it; in the other direction a font's set is walked bitmap by bitmap, and
// neighbouring code points are joined into half-open ranges. A null set gives no ranges.
errors::Result<CharSet> CharSet::create() {
  FcCharSet* set = FcCharSetCreate();
  if (set == nullptr) return errors::fail("FcCharSetCreate failed");
  return CharSet(set);
}

errors::Result<void> CharSet::add_char(char32_t c) {
  if (!FcCharSetAddChar(get(), static_cast<FcChar32>(c))) {
    return errors::fail("FcCharSetAddChar failed");
  }
  return {};
}

RangeSet charset_to_ranges(const FcCharSet* charset) {
  RangeSet ranges;
  if (charset == nullptr) return ranges;
  FcChar32 map[FC_CHARSET_MAP_SIZE];
  FcChar32 next = 0;
  // The open range: [start, end), empty while start == end.
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  for (FcChar32 base = FcCharSetFirstPage(charset, map, &next); base != FC_CHARSET_DONE;
       base = FcCharSetNextPage(charset, map, &next)) {
    for (std::uint32_t word = 0; word < FC_CHARSET_MAP_SIZE; ++word) {
      FcChar32 bits = map[word];
      while (bits != 0) {
        const auto bit = static_cast<std::uint32_t>(std::countr_zero(bits));
        // Clears the lowest set bit, so the loop runs once per code point.
        bits &= bits - 1;
        // Base 0x0100, word 1 and bit 3 give 0x0100 + 32 + 3 = 0x0123.
        const std::uint32_t c = base + word * 32 + bit;
        // Code points arrive in rising order, so a run continues across words and pages: 0x41,
        // 0x42, 0x44 become [0x41, 0x43) and [0x44, 0x45).
        if (start != end && c == end) {
          ++end;
          continue;
        }
        if (start != end) ranges.add_range(start, end);
        start = c;
        end = c + 1;
      }
    }
  }
  // No later gap closes the last run.
  if (start != end) ranges.add_range(start, end);
  return ranges;
}

}  // namespace font::locate
