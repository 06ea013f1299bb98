#pragma once

// Line building and cell descriptions shared by the overlay tests.

#include <string>

#include "cell/cell-attributes.h"
#include "surface/line/line.h"

namespace mux::overlay::testing {

// A row of text; a leading '~' writes it in reverse video, a trailing '+'
// marks it as wrapped onto the next row.
inline surface::Line text_row(std::string text, std::uint64_t seqno = 1) {
  cell::CellAttributes attrs;
  if (!text.empty() && text.front() == '~') {
    attrs.set_reverse(true);
    text.erase(0, 1);
  }
  const bool wrapped = !text.empty() && text.back() == '+';
  if (wrapped) text.pop_back();
  surface::Line line = surface::Line::from_text(text, attrs, seqno);
  if (wrapped) line.set_last_cell_was_wrapped(true, seqno);
  return line;
}

inline std::string text_of(const surface::Line& line) { return std::string(line.as_str().view()); }

// "d", "p11" or "t#ff0000".
inline std::string color_name(const cell::ColorAttribute& c) {
  switch (c.kind) {
    case cell::ColorAttribute::Kind::Default: return "d";
    case cell::ColorAttribute::Kind::PaletteIndex: return "p" + std::to_string(c.index);
    default: return "t" + c.color.to_string();
  }
}

// "fg/bg", then " bold", " it", " ul", " rev" and " link" when set.
inline std::string colors_of(const cell::CellAttributes& a) {
  std::string out = color_name(a.foreground()) + "/" + color_name(a.background());
  if (a.intensity() == cell::Intensity::Bold) out += " bold";
  if (a.italic()) out += " it";
  if (a.underline() != cell::Underline::None) out += " ul";
  if (a.reverse()) out += " rev";
  if (a.hyperlink()) out += " link";
  return out;
}

// The visible cells from column `from` up to `to`, blank-separated: the
// text alone for default attributes, else the text and {colors_of}.
inline std::string describe_cells(const surface::Line& line, std::size_t from, std::size_t to) {
  std::string out;
  for (const auto& c : line.visible_cells()) {
    if (c.cell_index() < from || c.cell_index() >= to) continue;
    if (!out.empty()) out += ' ';
    out += c.str();
    if (!(c.attrs() == cell::CellAttributes{})) out += "{" + colors_of(c.attrs()) + "}";
  }
  return out;
}

}  // namespace mux::overlay::testing
