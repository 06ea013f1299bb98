/*
 * Builds cells by turning a character or a grapheme into a CellText and moving the attributes in
 * beside it, and formats them for debugging.
 */
#include "cell/cell.h"

#include <fmt/format.h>

#include "utf8/encode.h"

namespace cell {

// CellText keeps its own copy of the encoded bytes, so the result of encode need not outlive this
// initializer.
Cell::Cell(char32_t c, CellAttributes attrs) : text_(utf8::encode(c)), attrs_(std::move(attrs)) {}

Cell Cell::new_grapheme(std::string_view grapheme, CellAttributes attrs,
                        const UnicodeVersion* version) {
  return Cell(CellText(grapheme, std::nullopt, version), std::move(attrs));
}

Cell Cell::new_grapheme_with_width(std::string_view grapheme, std::size_t width,
                                   CellAttributes attrs) {
  return Cell(CellText(grapheme, width), std::move(attrs));
}

std::string Cell::debug_string() const {
  return fmt::format("Cell {{ text: {:?}, width: {}, attrs: {} }}", str(), width(),
                     attrs_.debug_string());
}

}  // namespace cell
