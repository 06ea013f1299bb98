#pragma once

// The semantic zone under a cell of a pane.

#include <cstddef>
#include <optional>
#include <span>

#include "term/screen/semantic-zone.h"

namespace lua_api {

// The zone holding column `x` of row `y`, both ends of a zone included;
// `zones` are in position order.
std::optional<term::SemanticZone> semantic_zone_at(std::span<const term::SemanticZone> zones,
                                                   std::size_t x, term::StableRowIndex y);

}  // namespace lua_api
