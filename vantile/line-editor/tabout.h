#pragma once

// Rows of text as a plain-text table: a header line, then one line per row,
// each column padded with spaces to the display width of its widest entry.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "vantile/error/toolkit-error.h"

namespace vantile {

enum class Alignment : std::uint8_t { Left = 0, Center = 1, Right = 2 };

struct Column {
  std::string name;
  Alignment alignment = Alignment::Left;
};

// Writes the table to `output`. Rows may have more or fewer cells than there
// are columns; cells past the last column are left-aligned. Returns the first
// write failure at once (what was written stays written).
ToolkitResult<void> tabulate_output(std::span<const Column> columns,
                                    std::span<const std::vector<std::string>> rows,
                                    std::ostream& output);

}  // namespace vantile
