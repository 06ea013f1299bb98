#pragma once

// Turns a string holding escape sequences into one styled line of cells, for
// tab titles, status areas and other one-line displays. Text takes the pen
// that SGR sequences set; the first line break ends the line; every other
// sequence is dropped.
//
//   StatusTextSink sink(base);
//   Parser parser;
//   parser.parse(text, [&](Action action) { sink.apply(std::move(action)); });
//   sink.flush();
//   auto cells = sink.take_line();

#include <string>
#include <string_view>
#include <vector>

#include "cell/cell-attributes.h"
#include "cell/cell.h"
#include "escape-parser/parser/action.h"

namespace escape_parser {

class StatusTextSink {
 public:
  explicit StatusTextSink(cell::CellAttributes base) : pen_(base), base_(std::move(base)) {}

  void apply(Action action);
  void operator()(Action action) { apply(std::move(action)); }

  // Places the text not yet placed with the current pen: one cell per
  // grapheme, its width by the default rule.
  void flush();

  bool done() const { return done_; }
  const std::vector<cell::Cell>& line() const { return line_; }
  std::vector<cell::Cell> take_line() { return std::move(line_); }

 private:
  void apply_sgr(const csi::Sgr& sgr);

  bool done_ = false;
  std::string pending_;
  std::vector<cell::Cell> line_;
  cell::CellAttributes pen_;
  const cell::CellAttributes base_;
};

// The whole recipe: a fresh parser over `text`, a last flush, the cells.
std::vector<cell::Cell> status_text_cells(std::string_view text, const cell::CellAttributes& base);

}  // namespace escape_parser
