#include "cell/cell.h"

#include <fmt/format.h>

namespace cell {

std::string encode_utf8(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

Cell::Cell(char32_t c, CellAttributes attrs) : text_(encode_utf8(c)), attrs_(std::move(attrs)) {}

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
