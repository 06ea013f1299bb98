/*
 * Makes lines, cells and attributes from short arguments and turns lines back into plain values
 * that tests can compare. Text goes through plain_line(), and clustered_line() compresses its
 * result, so both hold the same content in different storage. seen() reads either form without
 * changing it, while raw_texts() needs a mutable line.
 */
#pragma once

// Small helpers shared by the line tests.

#include <cstddef>
#include <string>
#include <vector>

#include "cell/cell.h"
#include "surface/line/line.h"

namespace surface::testing {

// Owns its text, so the values stay valid after the line changes or goes away.
struct Seen {
  std::size_t column;
  std::string text;
  std::size_t width;

  friend bool operator==(const Seen&, const Seen&) = default;
};

inline std::vector<Seen> seen(const Line& line) {
  std::vector<Seen> out;
  for (const CellRef& c : line.visible_cells()) {
    out.push_back({c.cell_index(), std::string(c.str()), c.width()});
  }
  return out;
}

inline cell::CellAttributes fg(std::uint8_t index) {
  cell::CellAttributes attrs;
  attrs.set_foreground(cell::ColorAttribute::palette(index));
  return attrs;
}

inline cell::CellAttributes bg(std::uint8_t index) {
  cell::CellAttributes attrs;
  attrs.set_background(cell::ColorAttribute::palette(index));
  return attrs;
}

inline cell::Cell cell_of(std::string_view text,
                          const cell::CellAttributes& attrs = cell::CellAttributes::blank()) {
  return cell::Cell::new_grapheme(text, attrs);
}

// The texts of every stored cell of a plain line (continuations included).
inline std::vector<std::string> raw_texts(Line& line) {
  // cells_mut() expands a clustered line, so the line passed in is plain afterwards.
  std::vector<std::string> out;
  for (const cell::Cell& c : line.cells_mut()) out.emplace_back(c.str());
  return out;
}

inline Line plain_line(std::string_view text, std::uint64_t seqno = 1) {
  return Line::from_text(text, cell::CellAttributes::blank(), seqno);
}

inline Line clustered_line(std::string_view text, std::uint64_t seqno = 1) {
  Line line = plain_line(text, seqno);
  line.compress_for_scrollback();
  return line;
}

}  // namespace surface::testing
