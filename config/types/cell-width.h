#pragma once

// One entry of `cell_widths`: every code point from `first` to `last`
// (inclusive) takes `width` cells. All three keys must be given.

#include <cstdint>

#include "dynamic-value/record-schema.h"

namespace config {

struct CellWidth {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint8_t width = 0;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("CellWidth", field("first", &CellWidth::first).required(),
                                 field("last", &CellWidth::last).required(),
                                 field("width", &CellWidth::width).required());
  }

  friend bool operator==(const CellWidth&, const CellWidth&) = default;
};

}  // namespace config
