#pragma once

// One column position of a terminal line: a grapheme and its attributes.

#include <string>
#include <string_view>

#include "cell/cell-attributes.h"
#include "cell/cell-text.h"
#include "cell/unicode-width.h"

namespace cell {

class Cell {
 public:
  // A blank cell: a space of width 1 with default attributes.
  Cell() = default;
  // One character, with its width under the default Unicode version.
  Cell(char32_t c, CellAttributes attrs);

  static Cell blank() { return Cell(); }
  static Cell new_grapheme(std::string_view grapheme, CellAttributes attrs,
                           const UnicodeVersion* version = nullptr);
  static Cell new_grapheme_with_width(std::string_view grapheme, std::size_t width,
                                      CellAttributes attrs);

  // One ASCII byte of width 1: the same cell as new_grapheme_with_width of
  // that byte and width 1.
  static Cell new_ascii(char byte, CellAttributes attrs) {
    return Cell(CellText::ascii(byte), std::move(attrs));
  }

  // Becomes new_ascii(byte, attrs) in place; a rare-attribute record the
  // cell holds is assigned into rather than reallocated.
  void assign_ascii(char byte, const CellAttributes& attrs) {
    text_.set_ascii(byte);
    attrs_ = attrs;
  }

  // Neither the text nor the attributes hold a record: the cell is words
  // that plain stores overwrite.
  bool owns_nothing() const { return text_.is_inline() && attrs_.fat() == nullptr; }
  // assign_ascii of a printable byte (0x20 to 0x7e) and attributes without
  // a record, into a cell that owns nothing.
  void assign_plain_ascii(char byte, const CellAttributes& plain) {
    text_.set_inline_ascii(byte);
    attrs_.assign_inline_parts(plain);
  }

  std::string_view str() const { return text_.as_str(); }
  std::size_t width() const { return text_.width(); }
  const CellText& text() const { return text_; }
  const CellAttributes& attrs() const { return attrs_; }
  CellAttributes& attrs_mut() { return attrs_; }
  Presentation presentation() const { return grapheme_presentation(text_.as_str()); }

  // "Cell { text: ..., width: ..., attrs: ... }".
  std::string debug_string() const;

  friend bool operator==(const Cell& a, const Cell& b) {
    return a.text_ == b.text_ && a.attrs_ == b.attrs_;
  }

 private:
  Cell(CellText text, CellAttributes attrs) : text_(std::move(text)), attrs_(std::move(attrs)) {}

  CellText text_;
  CellAttributes attrs_;
};

}  // namespace cell
