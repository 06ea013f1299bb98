// Reading a line: cells by column, text, clusters and word ranges.

#include "surface/line/line.h"

namespace surface {

// Finds a cell only by the column it starts in. With a wide cell at column 3, asking for column 4
// meets the next cell at 5 and returns nothing.
std::optional<CellRef> Line::get_cell(std::size_t column) const {
  if (column >= len()) return std::nullopt;
  for (const CellRef& c : visible_cells()) {
    if (c.cell_index() == column) return c;
    if (c.cell_index() > column) break;
  }
  return std::nullopt;
}

// A compressed line lends its own text, so the result must not be used after the line changes or
// is gone; a plain line builds a string that the result owns.
LineText Line::as_str() const {
  if (const auto* compressed = std::get_if<ClusteredLine>(&cells_)) {
    return LineText(std::string_view(compressed->text()));
  }
  std::string text;
  const auto& cells = std::get<VecStorage>(cells_).cells;
  text.reserve(cells.size());
  for (const CellRef& c : visible_cells()) text += c.str();
  return LineText(std::move(text));
}

// The range excludes `end`, and a cell belongs to it by its first column: a wide cell starting
// just before `start` is left out.
std::string Line::columns_as_str(std::size_t start, std::size_t end) const {
  std::string text;
  for (const CellRef& c : visible_cells()) {
    if (c.cell_index() >= end) break;
    if (c.cell_index() >= start) text += c.str();
  }
  return text;
}

// An empty line counts as all spaces.
bool Line::is_all_spaces() const {
  for (const CellRef& c : visible_cells()) {
    if (c.str() != " ") return false;
  }
  return true;
}

std::vector<CellCluster> Line::cluster(std::optional<bidi::ParagraphDirectionHint> hint) const {
  return CellCluster::build_clusters(len(), visible_cells(), hint);
}

WordSpan Line::compute_double_click_range(
    std::size_t click, const std::function<bool(std::string_view)>& is_word) const {
  const std::size_t length = len();
  if (click >= length) return {WordSpan::Kind::InRow, click, click};

  std::vector<CellRef> cells;
  for (const CellRef& c : visible_cells()) cells.push_back(c);

  // `upper` is exclusive. In "ab cd", a click on column 4 gives 3 to 5; a click on the space
  // leaves both bounds at 2, an empty range.
  std::size_t upper = click;
  for (const CellRef& c : cells) {
    if (c.cell_index() < click) continue;
    if (!is_word(c.str())) break;
    upper = c.cell_index() + 1;
  }
  std::size_t lower = click;
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    if (it->cell_index() > click) continue;
    if (!is_word(it->str())) break;
    lower = it->cell_index();
  }
  // Only a word that reaches the end of a wrapped row can continue on the next one.
  if (!cells.empty() && upper >= length && lower < upper && cells.back().attrs().wrapped()) {
    return {WordSpan::Kind::WrapsToNextRow, lower, upper};
  }
  return {WordSpan::Kind::InRow, lower, upper};
}

}  // namespace surface
