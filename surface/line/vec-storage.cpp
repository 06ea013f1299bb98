/*
 * Overwrites single cells of an uncompressed line, carrying image placements over on request, and
 * sets the line's length by cutting or padding.
 */
#include "surface/line/vec-storage.h"

#include <memory>

#include "errors/panic.h"

namespace surface {

void VecStorage::set_cell(std::size_t index, cell::Cell c, bool clear_image_placements) {
  if (index >= cells.size()) {
    errors::panicf("cell index {} is out of range for a line of {} cells", index, cells.size());
  }
  if (!clear_image_placements) {
    if (const cell::FatAttributes* fat = cells[index].attrs().fat()) {
      // The copies must be made before the assignment below, which replaces the cell that fat
      // points into.
      for (const auto& placement : fat->image) {
        if (placement->placement_id) {
          c.attrs_mut().attach_image(std::make_unique<cell::ImageCell>(*placement));
        }
      }
    }
  }
  // Only this one column is written; continuation cells are up to the caller.
  cells[index] = std::move(c);
}

void VecStorage::resize_with_blank(std::size_t width, const cell::CellAttributes& attrs) {
  if (width <= cells.size()) {
    cells.resize(width);
    return;
  }
  cells.reserve(width);
  while (cells.size() < width) cells.push_back(cell::Cell::new_grapheme(" ", attrs));
}

}  // namespace surface
