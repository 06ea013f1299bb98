/*
 * Stores size measurements in an ordered map and looks them up again by font and size. Looking up
 * and storing both build their key through one function, so the two agree on what counts as the
 * same font.
 */
#include "font/raster/measured-sizes.h"

#include <type_traits>
#include <utility>
#include <variant>

namespace font::raster {

MeasuredSizes::Key MeasuredSizes::key_of(const FontDataHandle& font, double point_size,
                                         std::uint32_t dpi) {
  // Two fonts held in memory may share a name; their bytes tell them apart.
  const void* bytes = std::visit(
      [](const auto& source) -> const void* {
        if constexpr (std::is_same_v<std::decay_t<decltype(source)>, MemorySource>) {
          return source.data.get();
        } else {
          return nullptr;
        }
      },
      font.source);
  return {source_text(font.source), bytes, font.index, font.variation, point_size, dpi};
}

// A miss returns null. A hit points into the map, and remembering the same key again overwrites
// the value behind that pointer.
const MeasuredSize* MeasuredSizes::find(const FontDataHandle& font, double point_size,
                                        std::uint32_t dpi) const {
  const auto found = sizes_.find(key_of(font, point_size, dpi));
  return found == sizes_.end() ? nullptr : &found->second;
}

void MeasuredSizes::remember(const FontDataHandle& font, double point_size, std::uint32_t dpi,
                             MeasuredSize size) {
  sizes_.insert_or_assign(key_of(font, point_size, dpi), std::move(size));
}

}  // namespace font::raster
