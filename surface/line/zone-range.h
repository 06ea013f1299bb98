#pragma once

// A run of columns of one semantic type (prompt, input or output).

#include <cstdint>
#include <string>

#include "cell/attribute-enums.h"

namespace surface {

struct ZoneColumns {
  std::uint16_t start = 0;
  std::uint16_t end = 0;  // the zone's last column, not one past it

  friend bool operator==(const ZoneColumns&, const ZoneColumns&) = default;
};

struct ZoneRange {
  cell::SemanticType semantic_type = cell::SemanticType::Output;
  ZoneColumns range;

  friend bool operator==(const ZoneRange&, const ZoneRange&) = default;
};

}  // namespace surface
