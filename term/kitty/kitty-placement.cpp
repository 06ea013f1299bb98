// Placing stored kitty images over cells, removing placements, and the
// delete command.

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

#include "logging/log.h"
#include "term/kitty/kitty-log.h"
#include "term/kitty/kitty-graphics.h"

namespace term {

using escape_parser::KittyImageDelete;
using escape_parser::KittyImagePlacement;
using escape_parser::KittyImageVerbosity;

namespace {

// Clamps instead of wrapping: 70000 becomes 65535, where a bare cast would give 4464. An absent
// value becomes 0.
std::uint16_t to_u16(std::optional<std::uint32_t> value) {
  return static_cast<std::uint16_t>(
      std::min<std::uint32_t>(value.value_or(0), std::numeric_limits<std::uint16_t>::max()));
}

// Text for the warning delete_images writes about targets it does not carry out. The last branch
// stands for DeleteZ, so a new target kind has to be added before it.
std::string delete_target_text(const KittyImageDelete& what) {
  return std::visit(
      [](const auto& t) -> std::string {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, KittyImageDelete::All>) {
          return fmt::format("All {{ delete: {} }}", t.delete_);
        } else if constexpr (std::is_same_v<T, KittyImageDelete::ByImageId>) {
          return fmt::format("ByImageId {{ image_id: {}, placement_id: {}, delete: {} }}",
                             t.image_id, kitty::optional_text(t.placement_id), t.delete_);
        } else if constexpr (std::is_same_v<T, KittyImageDelete::ByImageNumber>) {
          return fmt::format("ByImageNumber {{ image_number: {}, placement_id: {}, delete: {} }}",
                             t.image_number, kitty::optional_text(t.placement_id), t.delete_);
        } else if constexpr (std::is_same_v<T, KittyImageDelete::AtCursorPosition>) {
          return fmt::format("AtCursorPosition {{ delete: {} }}", t.delete_);
        } else if constexpr (std::is_same_v<T, KittyImageDelete::AnimationFrames>) {
          return fmt::format("AnimationFrames {{ delete: {} }}", t.delete_);
        } else if constexpr (std::is_same_v<T, KittyImageDelete::DeleteAt>) {
          return fmt::format("DeleteAt {{ x: {}, y: {}, delete: {} }}", t.x, t.y, t.delete_);
        } else if constexpr (std::is_same_v<T, KittyImageDelete::DeleteAtZ>) {
          return fmt::format("DeleteAtZ {{ x: {}, y: {}, z: {}, delete: {} }}", t.x, t.y, t.z,
                             t.delete_);
        } else if constexpr (std::is_same_v<T, KittyImageDelete::DeleteColumn>) {
          return fmt::format("DeleteColumn {{ x: {}, delete: {} }}", t.x, t.delete_);
        } else if constexpr (std::is_same_v<T, KittyImageDelete::DeleteRow>) {
          return fmt::format("DeleteRow {{ y: {}, delete: {} }}", t.y, t.delete_);
        } else {
          return fmt::format("DeleteZ {{ z: {}, delete: {} }}", t.z, t.delete_);
        }
      },
      what.value);
}

}  // namespace

// Resolves the image id, takes away what the same key placed before, attaches the image to cells
// and records where it lies. An id wins over a number; perform passes both after a transmission,
// and the number then serves only the messages. The old placement goes before the image is looked
// up, so a failure after that leaves none under this key.
errors::Result<void> KittyGraphics::place(KittyContext& ctx, std::optional<std::uint32_t> image_id,
                                          std::optional<std::uint32_t> image_number,
                                          const KittyImagePlacement& placement,
                                          KittyImageVerbosity verbosity) {
  auto& state = state_;
  std::uint32_t id = 0;
  if (image_id) {
    id = *image_id;
  } else if (image_number) {
    const auto found = state.number_to_id.find(*image_number);
    if (found == state.number_to_id.end()) {
      return errors::failf("image_number has no matching image id {} in number_to_id",
                           kitty::optional_text(image_number));
    }
    id = found->second;
  } else {
    return errors::fail("no image_id or image_number specified!");
  }
  logging::trace(kitty::kLogTarget, "kitty_img_place image_id {} image_no {} placement {} verb {}",
                 id, kitty::optional_text(image_number), kitty::debug_text(placement),
                 kitty::debug_text(verbosity));

  // Id 0 is what decode_transmission gives a transmission with neither id nor number, so unrelated
  // pictures share it. Skipping the removal leaves the cells of the earlier ones alone.
  if (id != 0) remove_placement(ctx, id, placement.placement_id);

  const auto stored = state.id_to_data.find(id);
  // Reached when the id was never stored, or when a number still maps to an id whose data has
  // since been deleted or pruned.
  if (stored == state.id_to_data.end()) {
    return errors::failf("no matching image id {} in id_to_data for image_number {}", id,
                         kitty::optional_text(image_number));
  }
  // A second handle, so that moving it into `params` below leaves the store's own entry in place.
  cell::SharedImageData image = stored->second;
  std::pair<std::uint32_t, std::uint32_t> size;
  {
    auto dims = image->dimensions();
    if (!dims) return errors::fail(dims.error().to_string());
    size = *dims;
  }

  ImageAttachParams params;
  params.image_width = size.first;
  params.image_height = size.second;
  params.source_origin_x = placement.x.value_or(0);
  params.source_origin_y = placement.y.value_or(0);
  params.source_width = placement.w;
  params.source_height = placement.h;
  params.cell_padding_left = to_u16(placement.x_offset);
  params.cell_padding_top = to_u16(placement.y_offset);
  params.z_index = placement.z_index.value_or(0);
  // Without a value in the command, columns and rows keep the defaults of ImageAttachParams.
  if (placement.columns) params.columns = *placement.columns;
  if (placement.rows) params.rows = *placement.rows;
  // The same pair of ids that clear_placement_cells later hands to detach_image to find this
  // placement's cells again.
  params.image_id = id;
  params.placement_id = placement.placement_id;
  params.style = ImageAttachStyle::Kitty;
  params.do_not_move_cursor = placement.do_not_move_cursor;
  params.data = std::move(image);

  auto info = ctx.images.assign_image_to_cells(params);
  if (!info) return std::unexpected(std::move(info.error()));
  // Recorded only once the cells were assigned. A missing placement id is a key of its own,
  // distinct from placement id 0.
  state.placements[KittyPlacementKey{id, placement.placement_id}] = *info;
  logging::trace(kitty::kLogTarget, "record placement for {} (image_number {}) {}", id,
                 kitty::optional_text(image_number),
                 fmt::format("PlacementInfo {{ first_row: {}, rows: {}, cols: {} }}",
                             info->first_row, info->rows, info->cols));
  return {};
}

// With a placement id, removes that one placement; without one, removes every placement of the
// image. A key that is not recorded is no error. The image data stays in the store either way.
void KittyGraphics::remove_placement(KittyContext& ctx, std::uint32_t image_id,
                                     std::optional<std::uint32_t> placement_id) {
  auto& state = state_;
  if (placement_id) {
    const auto it = state.placements.find(KittyPlacementKey{image_id, placement_id});
    if (it != state.placements.end()) {
      // Copied before the erase, which destroys the map's entry.
      const PlacementInfo info = it->second;
      state.placements.erase(it);
      logging::trace(kitty::kLogTarget, "removed placement {} {}", image_id, *placement_id);
      clear_placement_cells(ctx, image_id, placement_id, info);
    }
  } else {
    // An empty optional sorts before any value, so this key is the lowest one image 7, say, can
    // have: the loop takes {7, none}, {7, 1} and {7, 5} and stops at the first key of image 8.
    auto it = state.placements.lower_bound(KittyPlacementKey{image_id, std::nullopt});
    while (it != state.placements.end() && it->first.first == image_id) {
      const auto key = it->first;
      const PlacementInfo info = it->second;
      it = state.placements.erase(it);
      clear_placement_cells(ctx, key.first, key.second, info);
    }
  }
  logging::trace(kitty::kLogTarget, "after remove: there are {} placements, {} images, {} memory",
                 state.placements.size(), state.id_to_data.size(), state.used_memory);
}

// Detaches one placement from the cells of the screen in `ctx`. It does not touch the placement
// map; the callers take the entry out first.
void KittyGraphics::clear_placement_cells(KittyContext& ctx, std::uint32_t image_id,
                                          std::optional<std::uint32_t> placement_id,
                                          const PlacementInfo& info) {
  Screen& active = ctx.screen;
  const std::size_t n = active.line_count();
  if (n == 0) return;
  const std::size_t rows = info.rows;
  PhysRowIndex begin = 0;
  PhysRowIndex end = 0;
  const auto first = active.stable_row_to_phys(info.first_row);
  if (first) {
    // Compares with the rows left below the first one. With n = 100 and the first row at 90, 10
    // rows fit and give [90, 100). 15 rows do not, so the range is counted back from the bottom
    // with one row to spare: [84, 100).
    if (rows <= n - *first) {
      begin = *first;
      end = *first + rows;
    } else {
      // The last rows went past the end of the buffer.
      begin = rows + 1 >= n ? 0 : n - (rows + 1);
      end = n;
    }
  } else {
    // The first row no longer has a place in the buffer, so the search covers the top `rows`
    // lines, or all lines if there are fewer.
    begin = 0;
    end = std::min(rows, n);
  }
  for (PhysRowIndex p = begin; p < end; ++p) {
    surface::Line& line = active.line_mut(p);
    for (cell::Cell& c : line.cells_mut()) {
      // Looks through the read-only attributes first, so that only cells holding an image are
      // opened for change.
      const cell::FatAttributes* fat = c.attrs().fat();
      if (fat && !fat->image.empty()) c.attrs_mut().detach_image(image_id, placement_id);
    }
    // Marks each line of the range as changed at the current sequence number, whether or not a
    // cell in it held the image.
    line.update_seqno(ctx.seqno);
  }
}

void KittyGraphics::remove_all_placements(KittyContext ctx, bool delete_data) {
  auto& state = state_;
  // Takes the whole map out before the cells are cleared. The clear() after it is needed because a
  // moved-from map is only promised to be valid, not empty.
  auto placements = std::move(state.placements);
  state.placements.clear();
  for (const auto& [key, info] : placements) {
    clear_placement_cells(ctx, key.first, key.second, info);
  }
  // These three go together: `used_memory` counts what `id_to_data` holds, and the numbers would
  // otherwise lead to ids without data. `max_image_id` stays, so the next image number does not
  // start again from 1.
  if (delete_data) {
    state.id_to_data.clear();
    state.used_memory = 0;
    state.number_to_id.clear();
  }
}

// Carries out All and ByImageId; the other targets are logged and change nothing. There is no
// result, so perform reports success for each delete command.
void KittyGraphics::delete_images(KittyContext& ctx, const KittyImageDelete& what,
                                  KittyImageVerbosity verbosity) {
  if (const auto* all = std::get_if<KittyImageDelete::All>(&what.value)) {
    remove_all_placements(ctx, all->delete_);
  } else if (const auto* by_id = std::get_if<KittyImageDelete::ByImageId>(&what.value)) {
    logging::trace(kitty::kLogTarget,
                   "remove a placement: image_id {} placement_id {} delete {} verb {}",
                   by_id->image_id, kitty::optional_text(by_id->placement_id), by_id->delete_,
                   kitty::debug_text(verbosity));
    remove_placement(ctx, by_id->image_id, by_id->placement_id);
    if (by_id->delete_) remove_image_data(by_id->image_id);
  } else {
    logging::warn(kitty::kLogTarget, "unhandled KittyImage::Delete {} {}",
                  delete_target_text(what), kitty::debug_text(verbosity));
  }
}

}  // namespace term
