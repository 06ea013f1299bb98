// The diagnostic text form of a line.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <ostream>

#include "surface/line/line.h"

namespace surface {
namespace {

// Shows which of the two storage forms the line holds, so equal cells can print differently as V
// and C. Whether the runs of a clustered line are open or packed does not show, because they are
// read through clusters().
std::string storage_debug(const LineStorage& storage) {
  if (const auto* v = std::get_if<VecStorage>(&storage)) {
    std::string cells;
    for (std::size_t i = 0; i < v->cells.size(); ++i) {
      cells += (i ? ", " : "") + v->cells[i].debug_string();
    }
    return fmt::format("V(VecStorage {{ cells: [{}] }})", cells);
  }
  const auto& c = std::get<ClusteredLine>(storage);
  // "None" means the line has no set at all; otherwise the marked columns are listed, as in
  // "Some(3, 7)".
  std::string wide = "None";
  if (c.is_double_wide())
    wide = fmt::format("Some({})", fmt::join(c.is_double_wide()->ones(), ", "));
  std::string clusters;
  for (std::size_t i = 0; i < c.clusters().size(); ++i) {
    clusters += fmt::format("{}Cluster {{ cell_width: {}, attrs: {} }}", i ? ", " : "",
                            c.clusters()[i].cell_width, c.clusters()[i].attrs.debug_string());
  }
  const std::string last =
      c.last_cell_width() ? fmt::format("Some({})", c.last_cell_width()) : std::string("None");
  // The {:?} form quotes and escapes the text, so control characters in it stay visible.
  return fmt::format(
      "C(ClusteredLine {{ text: {:?}, is_double_wide: {}, clusters: [{}], len: {}, "
      "last_cell_width: {} }})",
      c.text(), wide, clusters, c.len(), last);
}

}  // namespace

// Zones print as they are stored, without being computed here, and appdata shows only whether it
// is present.
std::string Line::debug_string() const {
  std::string zones;
  for (std::size_t i = 0; i < zones_.size(); ++i) {
    zones += fmt::format("{}ZoneRange {{ semantic_type: {}, range: {}..{} }}", i ? ", " : "",
                         cell::name_of(zones_[i].semantic_type), zones_[i].range.start,
                         zones_[i].range.end);
  }
  return fmt::format("Line {{ cells: {}, zones: [{}], seqno: {}, bits: {}, appdata: {} }}",
                     storage_debug(cells_), zones, seqno_, bits_.to_string(),
                     get_appdata() ? "Some(..)" : "None");
}

// GoogleTest finds this by argument-dependent lookup and uses it to print lines in failure
// messages.
void PrintTo(const Line& line, std::ostream* os) { *os << line.debug_string(); }

}  // namespace surface
