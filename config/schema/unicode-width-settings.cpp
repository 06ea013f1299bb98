// Width settings into the cell width record.

#include "config/schema/unicode-width-settings.h"

#include <algorithm>
#include <memory>

namespace config {
namespace {

// Turns the width settings of a Config into a new record: two values are copied, and the list of
// ranges is expanded into a shared map with one entry per code point.
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

}  // namespace

cell::UnicodeVersion unicode_version_from_config(const Config& config) {
  cell::UnicodeVersion version;
  version.version = config.unicode_version;
  version.ambiguous_are_wide = config.treat_east_asian_ambiguous_width_as_wide;
  if (config.cell_widths) {
    auto widths = std::make_shared<cell::CellWidthMap>();
    for (const CellWidth& entry : *config.cell_widths) {
      // The clamp also lets the loop end: no 32-bit code_point can exceed a last of 0xFFFFFFFF.
      const std::uint32_t last = std::min(entry.last, kLastCodePoint);
      for (std::uint32_t code_point = entry.first; code_point <= last; ++code_point) {
        widths->insert_or_assign(static_cast<char32_t>(code_point), entry.width);
      }
    }
    version.cell_widths = std::move(widths);
  }
  return version;
}

}  // namespace config
