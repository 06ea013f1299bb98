#pragma once

// The horizontal tab stops: one flag per column.

#include <cstddef>
#include <optional>
#include <vector>

namespace term {

struct TabStop {
  std::vector<bool> tabs;
  std::size_t tab_width = 8;

  // A stop at every multiple of `tab_width` below `cols`.
  static TabStop for_columns(std::size_t cols, std::size_t tab_width = 8);

  // Appends entries up to `cols` (a stop at each multiple of the width); the
  // table never shrinks.
  void grow_to(std::size_t cols);
  // The first stop after `col`, if any.
  std::optional<std::size_t> next_stop_after(std::size_t col) const;
  // The last stop before the smaller of `col` and the table size, if any.
  std::optional<std::size_t> previous_stop_before(std::size_t col) const;
  bool is_stop(std::size_t col) const { return col < tabs.size() && tabs[col]; }
  // Columns beyond the table store nothing.
  void set(std::size_t col, bool stop);
  void clear_all();

  friend bool operator==(const TabStop&, const TabStop&) = default;
};

}  // namespace term
