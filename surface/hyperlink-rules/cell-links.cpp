/*
 * Turns link matches from byte offsets into cell positions. One function walks the graphemes and
 * gives each cell its first match; the other runs the rules itself and gives each match a cell
 * range. Both place a grapheme by the byte where it starts, and the range search needs ascending
 * offsets.
 */
#include "surface/hyperlink-rules/cell-links.h"

#include <algorithm>

namespace surface {

namespace {

// The graphemes whose start lies in [start, end): a run, as the graphemes are
// in text order.
std::span<const GraphemeCell> graphemes_within(std::span<const GraphemeCell> graphemes,
                                               std::size_t start, std::size_t end) {
  auto first = std::lower_bound(
      graphemes.begin(), graphemes.end(), start,
      [](const GraphemeCell& g, std::size_t offset) { return g.byte_offset < offset; });
  // Searching from first keeps the range from ever being reversed.
  auto last = std::lower_bound(
      first, graphemes.end(), end,
      [](const GraphemeCell& g, std::size_t offset) { return g.byte_offset < offset; });
  return {first, last};
}

}  // namespace

std::vector<CellLink> links_per_cell(std::span<const GraphemeCell> graphemes,
                                     std::span<const LinkMatch> matches) {
  std::vector<CellLink> out;
  if (matches.empty()) return out;
  for (const GraphemeCell& g : graphemes) {
    for (const LinkMatch& m : matches) {
      if (m.contains(g.byte_offset)) {
        out.push_back({g.cell_index, m.link});
        break;
      }
    }
  }
  return out;
}

std::vector<CellLinkMatch> find_cell_links(std::string_view text,
                                           std::span<const GraphemeCell> graphemes,
                                           std::span<const Rule> rules) {
  std::vector<CellLinkMatch> out;
  for (LinkMatch& m : Rule::find_links(text, rules)) {
    const auto covered = graphemes_within(graphemes, m.start, m.end);
    // front() and back() need at least one grapheme.
    if (covered.empty()) continue;
    // If the last grapheme sits on cell 5 with width 2, end_cell is 7.
    out.push_back({covered.front().cell_index, covered.back().cell_index + covered.back().width,
                   std::move(m.link)});
  }
  return out;
}

}  // namespace surface
