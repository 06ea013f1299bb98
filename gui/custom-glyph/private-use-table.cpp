// The private-use glyphs drawn built in: the separators of status lines
// (U+E0B0 to U+E0BF), progress bar pieces and spinner frames (U+EE00 to
// U+EE0B) and the branch-drawing symbols of version-control graphs (U+F5D0
// to U+F60D).

#include <array>
#include <string>
#include <utility>

#include "gui/custom-glyph/glyph-tables.h"
#include "gui/custom-glyph/poly-notation.h"

namespace gui::custom_glyph {
namespace {

// The three separators that are triangles are answered before this table.
constexpr std::pair<char32_t, const char*> kSeparators[] = {
    {0xE0B0, "fill: M 0,0 L 0,1 L 1,1/2 Z"},
    {0xE0B1, "outline: M 0,0 L 1,1/2 L 0,1"},
    {0xE0B2, "fill: M 1,0 L 1,1 L 0,1/2 Z"},
    {0xE0B3, "outline: M 1,0 L 0,1/2 L 1,1"},
    {0xE0B4, "fill: M 0,0 Q 1,0 1,1/2 Q 1,1 0,1 Z"},
    {0xE0B5, "outline: M -1/4,-1/3 Q 7/4,1/2 -1/4,4/3"},
    {0xE0B6, "fill: M 1,0 Q 0,0 0,1/2 Q 0,1 1,1 Z"},
    {0xE0B7, "outline: M 5/4,-1/3 Q -3/4,1/2 5/4,4/3"},
    {0xE0B9, "outline: M 0,0 L 1,1"},
    {0xE0BB, "outline: M 0,1 L 1,0"},
    {0xE0BC, "fill: M 0,0 L 0,1 L 1,0 Z"},
    {0xE0BD, "outline: M 0,1 L 1,0"},
    {0xE0BF, "outline: M 0,0 L 1,1"},
};

// The slots are indexed by the distance from U+E0B0. Thirteen of the sixteen are filled from
// kSeparators; those of U+E0B8, U+E0BA and U+E0BE stay empty spans, which private_use_key does not
// reach because it answers these three itself. The table is built once, on the first call.
std::span<const Poly> separator_polys(char32_t c) {
  static const auto table = [] {
    std::array<std::span<const Poly>, 16> polys;
    // The index is not checked here, so each code in kSeparators must lie between U+E0B0 and
    // U+E0BF.
    for (const auto& [code, notation] : kSeparators) polys[code - 0xE0B0] = static_polys(notation);
    return polys;
  }();
  // A code point below U+E0B0 wraps to a huge unsigned index, so at() throws for it just as for
  // one above the range.
  return table.at(c - 0xE0B0);
}

// Five dashes at 0 to 5/30, 6/30 to 10/30, 12/30 to 15/30, 18/30 to 20/30
// and 24/30 to 25/30 of the way, from the given edge.
std::string dashed_branch(bool vertical, bool from_far_edge) {
  // Each dash starts six thirtieths after the one before and is one thirtieth shorter, so the line
  // thins out away from the starting edge.
  static constexpr std::pair<int, int> kDashes[] = {{0, 5}, {6, 10}, {12, 15}, {18, 20}, {24, 25}};
  const auto at = [&](int n) {
    // Mirrors the position: the first dash, 0 to 5, becomes 30 to 25.
    if (from_far_edge) n = 30 - n;
    // The edges need their own spelling, because a fraction that lands on a whole pixel is moved
    // half a pixel back when it is resolved, while "0" and "1" are not.
    if (n == 0) return std::string("0");
    if (n == 30) return std::string("1");
    return std::to_string(n) + "/30";
  };
  const auto point = [&](int n) { return vertical ? "1/2," + at(n) : at(n) + ",1/2"; };
  std::string notation = "outline:";
  // The first dash of a horizontal line from the near edge reads "M 0,1/2 L 5/30,1/2". All five go
  // into one record, giving ten commands.
  for (const auto& [from, to] : kDashes) notation += " M " + point(from) + " L " + point(to);
  return notation;
}

// The order follows the code points: horizontal from the left, horizontal from the right, vertical
// from the top, vertical from the bottom. The strings are temporaries, but the lists made from
// them last as long as the program.
std::span<const Poly> dashed_branch_polys(char32_t c) {
  static const std::array<std::span<const Poly>, 4> table = {
      static_polys(dashed_branch(false, false)), static_polys(dashed_branch(false, true)),
      static_polys(dashed_branch(true, false)), static_polys(dashed_branch(true, true))};
  return table.at(c - 0xF5D2);
}

// The branch flags unqualified in these two tables only: the block tables
// beside this file have flags of the same names.
namespace branch_tables {
using namespace branch;

// Looked up by position, c - 0xF5D6, so the order of the entries is the order of the code points.
constexpr std::uint16_t kBranchSets[] = {
    kRightToDown,                             // U+F5D6
    kLeftToDown,                              //
    kRightToUp,                               //
    kLeftToUp,                                //
    kVertical | kRightToUp,                   // U+F5DA
    kVertical | kRightToDown,                 //
    kRightToDown | kRightToUp,                //
    kVertical | kLeftToUp,                    //
    kVertical | kLeftToDown,                  //
    kLeftToDown | kLeftToUp,                  // U+F5DF
    kHorizontal | kLeftToDown,                // U+F5E0
    kHorizontal | kRightToDown,               //
    kRightToDown | kLeftToDown,               //
    kHorizontal | kLeftToUp,                  //
    kHorizontal | kRightToUp,                 //
    kRightToUp | kLeftToUp,                   // U+F5E5
    kVertical | kRightToUp | kLeftToUp,       //
    kVertical | kRightToDown | kLeftToDown,   //
    kHorizontal | kLeftToDown | kLeftToUp,    //
    kHorizontal | kRightToDown | kRightToUp,  //
    kVertical | kRightToDown | kLeftToUp,     // U+F5EA
    kVertical | kRightToUp | kLeftToDown,     //
    kHorizontal | kRightToDown | kLeftToUp,   //
    kHorizontal | kRightToUp | kLeftToDown,   // U+F5ED
};

// The arms joined to the circles of U+F5EE to U+F60D, one set per pair.
constexpr std::uint16_t kCircleArms[] = {
    0,
    kRight,
    kLeft,
    kLeft | kRight,
    kDown,
    kUp,
    kUp | kDown,
    kRight | kDown,
    kLeft | kDown,
    kRight | kUp,
    kLeft | kUp,
    kRight | kUp | kDown,
    kLeft | kUp | kDown,
    kLeft | kRight | kDown,
    kLeft | kRight | kUp,
    kLeft | kRight | kUp | kDown,
};
// Both checks catch a missing or extra entry, but not two entries that have changed places.
static_assert(std::size(kBranchSets) == 0xF5ED - 0xF5D6 + 1);
// Sixteen arm sets serve 32 code points, as a filled and an outlined circle share each set.
static_assert(std::size(kCircleArms) * 2 == 0xF60D - 0xF5EE + 1);

}  // namespace branch_tables

using branch_tables::kBranchSets;
using branch_tables::kCircleArms;

}  // namespace

// Each range is tested before its start is subtracted, so the table lookups below stay within
// bounds. Code points in none of the ranges give nullopt.
std::optional<BlockKey> private_use_key(char32_t c) {
  using P = BlockKey::Poly;
  if (c >= 0xE0B0 && c <= 0xE0BF) {
    switch (c) {
      case 0xE0B8:
        return BlockKey{BlockKey::Triangles{triangle::kLower | triangle::kLeft, ShadeLevel::Full}};
      case 0xE0BA:
        return BlockKey{BlockKey::Triangles{triangle::kRight | triangle::kLower, ShadeLevel::Full}};
      case 0xE0BE:
        return BlockKey{BlockKey::Triangles{triangle::kUpper | triangle::kRight, ShadeLevel::Full}};
      default:
        return BlockKey{P{separator_polys(c)}};
    }
  }
  // The last three entries repeat the first three with kFull added: U+EE04 has index 4 and gives
  // the full middle piece.
  if (c >= 0xEE00 && c <= 0xEE05) {
    static constexpr std::uint8_t kProgress[] = {
        progress::kLeft,
        progress::kMiddle,
        progress::kRight,
        progress::kLeft | progress::kFull,
        progress::kMiddle | progress::kFull,
        progress::kRight | progress::kFull,
    };
    return BlockKey{BlockKey::Progress{kProgress[c - 0xEE00]}};
  }
  if (c >= 0xEE06 && c <= 0xEE0B) {
    return BlockKey{BlockKey::Spinner{static_cast<std::uint8_t>(c - 0xEE06)}};
  }
  if (c == 0xF5D0) return BlockKey{BlockKey::Branches{branch::kHorizontal}};
  if (c == 0xF5D1) return BlockKey{BlockKey::Branches{branch::kVertical}};
  if (c >= 0xF5D2 && c <= 0xF5D5) return BlockKey{P{dashed_branch_polys(c)}};
  if (c >= 0xF5D6 && c <= 0xF5ED) return BlockKey{BlockKey::Branches{kBranchSets[c - 0xF5D6]}};
  if (c >= 0xF5EE && c <= 0xF60D) {
    // Even distances from U+F5EE are filled circles and odd ones outlined. U+F5F1 is at distance
    // 3, so it is an outlined circle with arm set 3 / 2 = 1, kRight.
    const std::uint16_t circle =
        (c - 0xF5EE) % 2 == 0 ? branch::kCircleFilled : branch::kCircleOutline;
    // Combining two 16-bit values yields an int, which the braces would refuse to narrow without
    // the cast.
    return BlockKey{
        BlockKey::Branches{static_cast<std::uint16_t>(circle | kCircleArms[(c - 0xF5EE) / 2])}};
  }
  return std::nullopt;
}

}  // namespace gui::custom_glyph
