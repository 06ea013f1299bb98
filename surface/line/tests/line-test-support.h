#pragma once

// Small helpers shared by the line tests.

#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cell/cell.h"
#include "surface/line/line-bits.h"
#include "surface/line/line.h"

namespace surface::testing {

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

inline cell::CellAttributes linked(bool implicit) {
  cell::CellAttributes attrs = fg(2);
  cell::Hyperlink link;
  link.uri = "https://example.com/";
  link.implicit = implicit;
  attrs.set_hyperlink(std::make_shared<const cell::Hyperlink>(std::move(link)));
  return attrs;
}

inline cell::CellAttributes true_colour(std::mt19937& rng) {
  cell::CellAttributes attrs;
  const auto channel = [&] { return static_cast<float>(rng() % 4) / 3.0f; };
  attrs.set_foreground(
      cell::ColorAttribute::true_color_with_default_fallback({channel(), channel(), channel(), 1}));
  return attrs;
}

// Attributes as lines carry them: none, palette colours, true colour and
// explicit or implicit links.
inline cell::CellAttributes random_attrs(std::mt19937& rng) {
  switch (rng() % 6) {
    case 0: return cell::CellAttributes::blank();
    case 1: return fg(3);
    case 2: return bg(5);
    case 3: return linked(false);
    case 4: return true_colour(rng);
    default: return linked(true);
  }
}

// A line in one of the shapes the terminal leaves behind: empty, plain or
// compressed, with wide cells, runs of attributes and link-scan flags.
// `write_text` writes some random text at the column it is given.
inline Line random_line(std::mt19937& rng, std::size_t max_column,
                        const std::function<void(Line&, std::size_t)>& write_text) {
  Line line(1);
  for (std::size_t i = rng() % 6; i > 0; --i) {
    const std::size_t x = rng() % max_column;
    if (rng() % 3 == 0) {
      line.set_cell(x, cell::Cell::new_grapheme("\xe4\xb8\xad", random_attrs(rng)), 2);
    } else {
      write_text(line, x);
    }
  }
  if (rng() % 2 == 0) line.compress_for_scrollback();
  if (rng() % 4 == 0) {
    LineBits bits = line.bits();
    bits.set(rng() % 2 == 0 ? LineBits::SCANNED_IMPLICIT_HYPERLINKS
                            : LineBits::HAS_IMPLICIT_HYPERLINKS);
    line.set_bits(bits);
  }
  return line;
}

}  // namespace surface::testing
