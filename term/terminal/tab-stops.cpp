/*
 * Keeps one flag per column for the tab stops and searches them in both directions.
 */
#include "term/terminal/tab-stops.h"

#include <algorithm>

namespace term {

TabStop TabStop::for_columns(std::size_t cols, std::size_t tab_width) {
  TabStop stops;
  stops.tab_width = tab_width;
  stops.grow_to(cols);
  return stops;
}

void TabStop::grow_to(std::size_t cols) {
  // A width of 0 becomes 1, which avoids a modulo by zero and puts a stop in every column.
  const std::size_t width = std::max<std::size_t>(tab_width, 1);
  // Appends only, so existing columns keep their flags. Width 8 sets 0, 8, 16 and so on.
  for (std::size_t i = tabs.size(); i < cols; ++i) tabs.push_back(i % width == 0);
}

std::optional<std::size_t> TabStop::next_stop_after(std::size_t col) const {
  for (std::size_t i = col + 1; i < tabs.size(); ++i) {
    if (tabs[i]) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> TabStop::previous_stop_before(std::size_t col) const {
  // The test runs before the decrement, so col itself is skipped and 0 ends the loop without
  // wrapping.
  for (std::size_t i = std::min(col, tabs.size()); i-- > 0;) {
    if (tabs[i]) return i;
  }
  return std::nullopt;
}

void TabStop::set(std::size_t col, bool stop) {
  if (col < tabs.size()) tabs[col] = stop;
}

void TabStop::clear_all() { std::fill(tabs.begin(), tabs.end(), false); }

}  // namespace term
