// The search for the semantic zone under a cell.

#include "lua-api/mux/semantic-zones.h"

#include <algorithm>
#include <tuple>

namespace lua_api {

std::optional<term::SemanticZone> semantic_zone_at(std::span<const term::SemanticZone> zones,
                                                   std::size_t x, term::StableRowIndex y) {
  // The last zone that starts at or before the cell.
  auto after = std::upper_bound(zones.begin(), zones.end(), std::tuple(y, x),
                                [](const auto& cell, const term::SemanticZone& zone) {
                                  return cell < std::tuple(zone.start_y, zone.start_x);
                                });
  if (after == zones.begin()) return std::nullopt;
  const term::SemanticZone& zone = *std::prev(after);
  if (y < zone.end_y || (y == zone.end_y && x <= zone.end_x)) return zone;
  return std::nullopt;
}

}  // namespace lua_api
