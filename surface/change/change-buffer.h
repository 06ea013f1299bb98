#pragma once

// A change list that also tracks where the cursor ends up and which rows the
// list touches, relative to the cursor at the moment the list was started
// (row 0). Lets a line editor draw below the cursor without owning the
// screen, and know how many rows its output takes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "surface/change/change.h"

namespace surface {

struct ChangeBuffer {
  std::vector<Change> changes;
  std::size_t screen_rows = 0;
  std::size_t screen_cols = 0;
  std::size_t cursor_x = 0;
  std::int64_t cursor_y = 0;  // negative above the starting row
  std::int64_t render_y_max = 0;
  std::int64_t render_y_min = 0;

  ChangeBuffer(std::size_t rows, std::size_t cols) : screen_rows(rows), screen_cols(cols) {}

  // Updates the tracked cursor and bounds, then appends the change.
  void add(Change change);
  // Appends a relative CursorPosition that lands the tracked cursor on (x, y).
  void move_to(std::size_t x, std::int64_t y);
};

}  // namespace surface
