// Box drawing, U+2500 to U+257F. Full lines run edge to edge through the
// centre and arms from the middle of their edge to the centre; each weight
// is its own record. Where light and heavy arms meet at a corner the
// horizontal arm runs on past the centre (half an underline height for a
// heavy arm, a whole one for a light arm) so that the joint has no notch.
// Double lines lie one underline height either side of the centre line.

#include "gui/custom-glyph/glyph-tables.h"

#include <array>
#include <utility>

#include "gui/custom-glyph/poly-notation.h"

namespace gui::custom_glyph {
namespace {

// Holds the strokes of each box drawing character as text and serves them as Poly lists, which are
// built together on the first request and indexed by code point afterwards. A bar separates
// records; each names its weight, then moves (M), draws lines (L) or curves through a control
// point (Q), with x,y as fractions of the cell and u as one underline height. Dashes leave a gap
// after the last one too: U+2504 draws 0 to 2/9, 3/9 to 5/9 and 6/9 to 8/9, so the rhythm carries
// on into the next cell.
constexpr std::pair<char32_t, const char*> kBoxDrawing[] = {
    {0x2500, "light: M 0,1/2 L 1,1/2"},
    {0x2501, "heavy: M 0,1/2 L 1,1/2"},
    {0x2502, "light: M 1/2,0 L 1/2,1"},
    {0x2503, "heavy: M 1/2,0 L 1/2,1"},
    {0x2504, "light: M 0,1/2 L 2/9,1/2 | light: M 3/9,1/2 L 5/9,1/2 | light: M 6/9,1/2 L 8/9,1/2"},
    {0x2505, "heavy: M 0,1/2 L 2/9,1/2 | heavy: M 3/9,1/2 L 5/9,1/2 | heavy: M 6/9,1/2 L 8/9,1/2"},
    {0x2506, "light: M 1/2,0 L 1/2,2/9 | light: M 1/2,3/9 L 1/2,5/9 | light: M 1/2,6/9 L 1/2,8/9"},
    {0x2507, "heavy: M 1/2,0 L 1/2,2/9 | heavy: M 1/2,3/9 L 1/2,5/9 | heavy: M 1/2,6/9 L 1/2,8/9"},
    {0x2508,
     "light: M 0,1/2 L 2/12,1/2 | light: M 3/12,1/2 L 5/12,1/2 | light: M 6/12,1/2 L 8/12,1/2 | "
     "light: M 9/12,1/2 L 11/12,1/2"},
    {0x2509,
     "heavy: M 0,1/2 L 2/12,1/2 | heavy: M 3/12,1/2 L 5/12,1/2 | heavy: M 6/12,1/2 L 8/12,1/2 | "
     "heavy: M 9/12,1/2 L 11/12,1/2"},
    {0x250A,
     "light: M 1/2,0 L 1/2,2/12 | light: M 1/2,3/12 L 1/2,5/12 | light: M 1/2,6/12 L 1/2,8/12 | "
     "light: M 1/2,9/12 L 1/2,11/12"},
    {0x250B,
     "heavy: M 1/2,0 L 1/2,2/12 | heavy: M 1/2,3/12 L 1/2,5/12 | heavy: M 1/2,6/12 L 1/2,8/12 | "
     "heavy: M 1/2,9/12 L 1/2,11/12"},
    {0x250C, "light: M 1/2,1 L 1/2,1/2 L 1,1/2"},
    {0x250D, "light: M 1/2,1 L 1/2,1/2 | heavy: M 1,1/2 L 1/2-u/2,1/2"},
    {0x250E, "heavy: M 1/2,1 L 1/2,1/2 | light: M 1,1/2 L 1/2-u,1/2"},
    {0x250F, "heavy: M 1/2,1 L 1/2,1/2 L 1,1/2"},
    {0x2510, "light: M 1/2,1 L 1/2,1/2 L 0,1/2"},
    {0x2511, "light: M 1/2,1 L 1/2,1/2 | heavy: M 0,1/2 L 1/2+u/2,1/2"},
    {0x2512, "heavy: M 1/2,1 L 1/2,1/2 | light: M 0,1/2 L 1/2+u,1/2"},
    {0x2513, "heavy: M 1/2,1 L 1/2,1/2 L 0,1/2"},
    {0x2514, "light: M 1/2,0 L 1/2,1/2 L 1,1/2"},
    {0x2515, "light: M 1/2,0 L 1/2,1/2 | heavy: M 1,1/2 L 1/2-u/2,1/2"},
    {0x2516, "heavy: M 1/2,0 L 1/2,1/2 | light: M 1,1/2 L 1/2-u,1/2"},
    {0x2517, "heavy: M 1/2,0 L 1/2,1/2 L 1,1/2"},
    {0x2518, "light: M 1/2,0 L 1/2,1/2 L 0,1/2"},
    {0x2519, "light: M 1/2,0 L 1/2,1/2 | heavy: M 0,1/2 L 1/2+u/2,1/2"},
    {0x251A, "heavy: M 1/2,0 L 1/2,1/2 | light: M 0,1/2 L 1/2+u,1/2"},
    {0x251B, "heavy: M 1/2,0 L 1/2,1/2 L 0,1/2"},
    {0x251C, "light: M 1/2,1 L 1/2,0 M 1/2,1/2 L 1,1/2"},
    {0x251D, "light: M 1/2,1 L 1/2,0 | heavy: M 1/2,1/2 L 1,1/2"},
    {0x251E, "heavy: M 1/2,1/2 L 1/2,0 | light: M 1/2,1 L 1/2,1/2 L 1,1/2"},
    {0x251F, "heavy: M 1/2,1/2 L 1/2,1 | light: M 1/2,0 L 1/2,1/2 L 1,1/2"},
    {0x2520, "heavy: M 1/2,0 L 1/2,1 | light: M 1/2,1/2 L 1,1/2"},
    {0x2521, "light: M 1/2,1/2 L 1/2,1 | heavy: M 1/2,0 L 1/2,1/2 L 1,1/2"},
    {0x2522, "light: M 1/2,1/2 L 1/2,0 | heavy: M 1/2,1 L 1/2,1/2 L 1,1/2"},
    {0x2523, "heavy: M 1/2,0 L 1/2,1/2 L 1,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2524, "light: M 1/2,0 L 1/2,1/2 L 0,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2525, "light: M 1/2,0 L 1/2,1 | heavy: M 0,1/2 L 1/2,1/2"},
    {0x2526, "heavy: M 1/2,0 L 1/2,1/2 | light: M 0,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2527, "heavy: M 1/2,1 L 1/2,1/2 | light: M 0,1/2 L 1/2,1/2 L 1/2,0"},
    {0x2528, "heavy: M 1/2,0 L 1/2,1 | light: M 1/2,1/2 L 0,1/2"},
    {0x2529, "light: M 1/2,1 L 1/2,1/2 | heavy: M 0,1/2 L 1/2,1/2 L 1/2,0"},
    {0x252A, "light: M 1/2,0 L 1/2,1/2 | heavy: M 0,1/2 L 1/2,1/2 L 1/2,1"},
    {0x252B, "heavy: M 1/2,0 L 1/2,1/2 L 0,1/2 L 1/2,1/2 L 1/2,1"},
    {0x252C, "light: M 0,1/2 L 1,1/2 L 1/2,1/2 L 1/2,1"},
    {0x252D, "heavy: M 0,1/2 L 1/2,1/2 | light: M 1,1/2 L 1/2,1/2 L 1/2,1"},
    {0x252E, "heavy: M 1/2,1/2 L 1,1/2 | light: M 0,1/2 L 1/2,1/2 L 1/2,1"},
    {0x252F, "light: M 1/2,1/2 L 1/2,1 | heavy: M 0,1/2 L 1,1/2"},
    {0x2530, "heavy: M 1/2,1/2 L 1/2,1 | light: M 0,1/2 L 1,1/2"},
    {0x2531, "light: M 1/2,1/2 L 1,1/2 | heavy: M 0,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2532, "light: M 1/2,1/2 L 0,1/2 | heavy: M 1,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2533, "heavy: M 0,1/2 L 1,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2534, "light: M 0,1/2 L 1,1/2 L 1/2,1/2 L 1/2,0"},
    {0x2535, "heavy: M 0,1/2 L 1/2,1/2 | light: M 1,1/2 L 1/2,1/2 L 1/2,0"},
    {0x2536, "heavy: M 1/2,1/2 L 1,1/2 | light: M 0,1/2 L 1/2,1/2 L 1/2,0"},
    {0x2537, "light: M 1/2,1/2 L 1/2,0 | heavy: M 0,1/2 L 1,1/2"},
    {0x2538, "heavy: M 1/2,1/2 L 1/2,0 | light: M 0,1/2 L 1,1/2"},
    {0x2539, "light: M 1/2,1/2 L 1,1/2 | heavy: M 0,1/2 L 1/2,1/2 L 1/2,0"},
    {0x253A, "light: M 1/2,1/2 L 0,1/2 | heavy: M 1,1/2 L 1/2,1/2 L 1/2,0"},
    {0x253B, "heavy: M 0,1/2 L 1,1/2 L 1/2,1/2 L 1/2,0"},
    {0x253C, "light: M 0,1/2 L 1,1/2 M 1/2,0 L 1/2,1"},
    {0x253D, "heavy: M 0,1/2 L 1/2,1/2 | light: M 1,1/2 L 1/2,1/2 L 1/2,0 L 1/2,1"},
    {0x253E, "heavy: M 1,1/2 L 1/2,1/2 | light: M 0,1/2 L 1/2,1/2 L 1/2,0 L 1/2,1"},
    {0x253F, "light: M 1/2,0 L 1/2,1 | heavy: M 0,1/2 L 1,1/2"},
    {0x2540, "heavy: M 1/2,0 L 1/2,1/2 | light: M 0,1/2 L 1,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2541, "heavy: M 1/2,1 L 1/2,1/2 | light: M 0,1/2 L 1,1/2 L 1/2,1/2 L 1/2,0"},
    {0x2542, "heavy: M 1/2,1 L 1/2,0 | light: M 0,1/2 L 1,1/2"},
    {0x2543, "heavy: M 1/2,0 L 1/2,1/2 L 0,1/2 | light: M 1,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2544, "heavy: M 1/2,0 L 1/2,1/2 L 1,1/2 | light: M 0,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2545, "heavy: M 1/2,1 L 1/2,1/2 L 0,1/2 | light: M 1,1/2 L 1/2,1/2 L 1/2,0"},
    {0x2546, "heavy: M 1/2,1 L 1/2,1/2 L 1,1/2 | light: M 0,1/2 L 1/2,1/2 L 1/2,0"},
    {0x2547, "light: M 1/2,1 L 1/2,1/2 | heavy: M 0,1/2 L 1,1/2 L 1/2,1/2 L 1/2,0"},
    {0x2548, "light: M 1/2,0 L 1/2,1/2 | heavy: M 0,1/2 L 1,1/2 L 1/2,1/2 L 1/2,1"},
    {0x2549, "light: M 1/2,1/2 L 1,1/2 | heavy: M 0,1/2 L 1/2,1/2 L 1/2,0 L 1/2,1"},
    {0x254A, "light: M 1/2,1/2 L 0,1/2 | heavy: M 1,1/2 L 1/2,1/2 L 1/2,0 L 1/2,1"},
    {0x254B, "heavy: M 0,1/2 L 1,1/2 M 1/2,0 L 1/2,1"},
    {0x254C, "light: M 0,1/2 L 2/6,1/2 | light: M 3/6,1/2 L 5/6,1/2"},
    {0x254D, "heavy: M 0,1/2 L 2/6,1/2 | heavy: M 3/6,1/2 L 5/6,1/2"},
    {0x254E, "light: M 1/2,0 L 1/2,2/6 | light: M 1/2,3/6 L 1/2,5/6"},
    {0x254F, "heavy: M 1/2,0 L 1/2,2/6 | heavy: M 1/2,3/6 L 1/2,5/6"},
    {0x2550, "light: M 0,1/2-u L 1,1/2-u | light: M 0,1/2+u L 1,1/2+u"},
    {0x2551, "light: M 1/2-u,0 L 1/2-u,1 | light: M 1/2+u,0 L 1/2+u,1"},
    {0x2552, "light: M 1/2,1 L 1/2,1/2-u L 1,1/2-u | light: M 1/2,1/2+u L 1,1/2+u"},
    {0x2553, "light: M 1/2-u,1 L 1/2-u,1/2 L 1,1/2 | light: M 1/2+u,1/2 L 1/2+u,1"},
    {0x2554, "light: M 1/2-u,1 L 1/2-u,1/2-u L 1,1/2-u | light: M 1/2+u,1 L 1/2+u,1/2+u L 1,1/2+u"},
    {0x2555, "light: M 1/2,1 L 1/2,1/2-u L 0,1/2-u | light: M 1/2,1/2+u L 0,1/2+u"},
    {0x2556, "light: M 1/2+u,1 L 1/2+u,1/2 L 0,1/2 | light: M 1/2-u,1/2 L 1/2-u,1"},
    {0x2557, "light: M 1/2+u,1 L 1/2+u,1/2-u L 0,1/2-u | light: M 1/2-u,1 L 1/2-u,1/2+u L 0,1/2+u"},
    {0x2558, "light: M 1/2,0 L 1/2,1/2+u L 1,1/2+u | light: M 1/2,1/2-u L 1,1/2-u"},
    {0x2559, "light: M 1/2-u,0 L 1/2-u,1/2 L 1,1/2 | light: M 1/2+u,1/2 L 1/2+u,0"},
    {0x255A, "light: M 1/2-u,0 L 1/2-u,1/2+u L 1,1/2+u | light: M 1/2+u,0 L 1/2+u,1/2-u L 1,1/2-u"},
    {0x255B, "light: M 1/2,0 L 1/2,1/2+u L 0,1/2+u | light: M 1/2,1/2-u L 0,1/2-u"},
    {0x255C, "light: M 1/2+u,0 L 1/2+u,1/2 L 0,1/2 | light: M 1/2-u,1/2 L 1/2-u,0"},
    {0x255D, "light: M 1/2-u,0 L 1/2-u,1/2-u L 0,1/2-u | light: M 1/2+u,0 L 1/2+u,1/2+u L 0,1/2+u"},
    {0x255E,
     "light: M 1/2,0 L 1/2,1/2+u L 1,1/2+u L 1/2,1/2+u L 1/2,1 | light: M 1/2,1/2-u L 1,1/2-u"},
    {0x255F,
     "light: M 1/2-u,0 L 1/2-u,1 | light: M 1/2+u,0 L 1/2+u,1/2 L 1,1/2 L 1/2+u,1/2 L 1/2+u,1"},
    {0x2560,
     "light: M 1/2-u,0 L 1/2-u,1 | light: M 1/2+u,0 L 1/2+u,1/2-u L 1,1/2-u | light: M 1/2+u,1 L "
     "1/2+u,1/2+u L 1,1/2+u"},
    {0x2561,
     "light: M 1/2,0 L 1/2,1/2+u L 0,1/2+u L 1/2,1/2+u L 1/2,1 | light: M 1/2,1/2-u L 0,1/2-u"},
    {0x2562,
     "light: M 1/2+u,0 L 1/2+u,1 | light: M 1/2-u,0 L 1/2-u,1/2 L 0,1/2 L 1/2-u,1/2 L 1/2-u,1"},
    {0x2563,
     "light: M 1/2+u,0 L 1/2+u,1 | light: M 1/2-u,0 L 1/2-u,1/2-u L 0,1/2-u | light: M 1/2-u,1 L "
     "1/2-u,1/2+u L 0,1/2+u"},
    {0x2564,
     "light: M 0,1/2-u L 1,1/2-u | light: M 0,1/2+u L 1/2,1/2+u L 1/2,1 L 1/2,1/2+u L 1,1/2+u"},
    {0x2565,
     "light: M 0,1/2 L 1,1/2 | light: M 1/2-u,1/2 L 1/2-u,1 | light: M 1/2+u,1/2 L 1/2+u,1"},
    {0x2566,
     "light: M 0,1/2-u L 1,1/2-u | light: M 0,1/2+u L 1/2-u,1/2+u L 1/2-u,1 | light: M 1,1/2+u L "
     "1/2+u,1/2+u L 1/2+u,1"},
    {0x2567,
     "light: M 0,1/2+u L 1,1/2+u | light: M 0,1/2-u L 1/2,1/2-u L 1/2,0 L 1/2,1/2-u L 1,1/2-u"},
    {0x2568,
     "light: M 0,1/2 L 1,1/2 | light: M 1/2-u,1/2 L 1/2-u,0 | light: M 1/2+u,1/2 L 1/2+u,0"},
    {0x2569,
     "light: M 0,1/2+u L 1,1/2+u | light: M 0,1/2-u L 1/2-u,1/2-u L 1/2-u,0 | light: M 1,1/2-u L "
     "1/2+u,1/2-u L 1/2+u,0"},
    {0x256A, "light: M 0,1/2-u L 1,1/2-u | light: M 0,1/2+u L 1,1/2+u | light: M 1/2,0 L 1/2,1"},
    {0x256B, "light: M 1/2-u,0 L 1/2-u,1 | light: M 1/2+u,0 L 1/2+u,1 | light: M 0,1/2 L 1,1/2"},
    {0x256C,
     "light: M 0,1/2-u L 1/2-u,1/2-u L 1/2-u,0 | light: M 1,1/2-u L 1/2+u,1/2-u L 1/2+u,0 | light: "
     "M 0,1/2+u L 1/2-u,1/2+u L 1/2-u,1 | light: M 1,1/2+u L 1/2+u,1/2+u L 1/2+u,1"},
    {0x256D, "light: M 1/2,1 L 1/2,3/4 Q 1/2,1/2 3/4,1/2 L 1,1/2"},
    {0x256E, "light: M 1/2,1 L 1/2,3/4 Q 1/2,1/2 1/4,1/2 L 0,1/2"},
    {0x256F, "light: M 1/2,0 L 1/2,1/4 Q 1/2,1/2 1/4,1/2 L 0,1/2"},
    {0x2570, "light: M 1/2,0 L 1/2,1/4 Q 1/2,1/2 3/4,1/2 L 1,1/2"},
    {0x2571, "light: M 1,0 L 0,1"},
    {0x2572, "light: M 0,0 L 1,1"},
    {0x2573, "light: M 1,0 L 0,1 | light: M 0,0 L 1,1"},
    {0x2574, "light: M 0,1/2 L 1/2,1/2"},
    {0x2575, "light: M 1/2,0 L 1/2,1/2"},
    {0x2576, "light: M 1,1/2 L 1/2,1/2"},
    {0x2577, "light: M 1/2,1 L 1/2,1/2"},
    {0x2578, "heavy: M 0,1/2 L 1/2,1/2"},
    {0x2579, "heavy: M 1/2,0 L 1/2,1/2"},
    {0x257A, "heavy: M 1,1/2 L 1/2,1/2"},
    {0x257B, "heavy: M 1/2,1 L 1/2,1/2"},
    {0x257C, "light: M 0,1/2 L 1/2,1/2 | heavy: M 1/2,1/2 L 1,1/2"},
    {0x257D, "light: M 1/2,0 L 1/2,1/2 | heavy: M 1/2,1/2-u L 1/2,1"},
    {0x257E, "heavy: M 0,1/2 L 1/2,1/2 | light: M 1/2,1/2 L 1,1/2"},
    {0x257F, "heavy: M 1/2,0 L 1/2,1/2 | light: M 1/2,1/2-u L 1/2,1"},
};
// U+2500 to U+257F is 0x80 = 128 code points, one row each. The assertion counts rows only and
// does not look at their codes: with one code entered twice and another left out it would still
// hold, the later row would win and the missing character would have an empty list. Keep it in
// step with the array size in box_drawing_polys.
static_assert(std::size(kBoxDrawing) == 128);

}  // namespace

// Returns a view of a list that stays in place for the life of the program, so the caller neither
// owns nor frees it. Asking twice for one character gives the same pointer and size, which lets
// same_polys finish at once when two such keys are compared. The number of records follows the
// notation: U+2500 has a single light line, while U+2550 has two, one underline height above and
// below the centre.
std::span<const Poly> box_drawing_polys(char32_t c) {
  // A function-local static is initialised by the first call, and the language makes concurrent
  // first callers wait until it is done. That call pays for reading all 128 notations, whichever
  // character it asked for; later calls only index. Building here rather than at namespace scope
  // also means that the table does not depend on the order in which other globals are initialised.
  static const auto table = [] {
    // A default-constructed span is empty, so a slot that no row fills reads as a list without
    // records rather than as an indeterminate pointer.
    std::array<std::span<const Poly>, 128> polys;
    // The slot comes from the row's code and not from its position, so rows may be reordered
    // freely: U+253C always lands in slot 0x3C = 60. The subscript is unchecked, which makes it a
    // rule of the table that each code lies between 0x2500 and 0x257F. Only the span is stored
    // here, so the records it views must live as long as the table does.
    for (const auto& [code, notation] : kBoxDrawing) polys[code - 0x2500] = static_polys(notation);
    // Hands over 128 pairs of pointer and size; the records themselves are not moved or copied by
    // this.
    return polys;
  }();
  // BlockKey::from_char has already checked the range, but the function keeps its own guard for
  // other callers. char32_t arithmetic is unsigned, so without the lower bound U+24FF would give
  // the index 0xFFFFFFFF instead of -1, far outside the array. Characters outside the block get an
  // empty list, not an error.
  if (c < 0x2500 || c > 0x257F) return {};
  // Within the guard the index runs from 0 for U+2500 to 127 for U+257F, the last slot.
  return table[c - 0x2500];
}

}  // namespace gui::custom_glyph
