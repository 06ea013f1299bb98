// How many cells a byte range of a cell cluster covers.

#include <set>

#include "font/shape/font-shaper.h"

namespace font::shape {

std::uint8_t cell_width_of_byte_range(const surface::CellCluster& cluster, std::size_t start,
                                      std::size_t end) {
  std::set<std::size_t> seen;
  std::uint8_t total = 0;
  for (std::size_t b = start; b < end; ++b) {
    if (seen.insert(cluster.cell_index_of_byte(b)).second) {
      total = static_cast<std::uint8_t>(total + cluster.cell_width_of_byte(b));
    }
  }
  return total;
}

}  // namespace font::shape
