// Laying an image over the cells at the cursor, shared by the sixel, iTerm2
// and kitty paths, and the cache that shares identical image data.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "logging/log.h"
#include "term/images/cell-image-placer.h"
#include "term/images/image-attach.h"
#include "term/images/image-eviction.h"
#include "term/log-targets.h"

namespace term {

namespace {

// Sizes are multiplied at this width because a product of two 64-bit values cannot wrap in it;
// saturate then brings the result back to 64 bits.
__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

// Clamps instead of truncating, so a huge requested size stays huge rather than wrapping to a
// small one.
std::uint64_t saturate(Wide value) {
  return value > Wide{kMaxU64} ? kMaxU64 : static_cast<std::uint64_t>(value);
}

// Unsigned subtraction would wrap when b is larger. A source origin past the image's edge gives 0
// here, which the zero-size check in assign_image_to_cells then refuses.
std::uint64_t sub_floor0(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

std::uint16_t to_u16(std::uint64_t value) {
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(value, 0xFFFF));
}

// Cursor moves take signed counts, and an unclamped value above the signed maximum would turn into
// a move to the left.
std::int64_t to_i64(std::uint64_t value) {
  return static_cast<std::int64_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::int64_t>::max()));
}

// One axis of the layout, in pixels unless named cells.
struct Axis {
  std::uint64_t whole = 0;      // cells filled completely
  std::uint64_t remainder = 0;  // pixels of a last, partly filled cell
  double target = 0;            // the whole image's size when laid out
  std::uint64_t total = 0;      // pixels covered
  std::uint64_t covered = 0;    // cells covered
};

// A requested cell count stretches the image to exactly that many cells.
Axis layout_axis(std::optional<std::size_t> cells, std::uint64_t cell_px, std::uint64_t image_px,
                 std::uint64_t draw_px) {
  Axis axis;
  // The target is scaled up from the drawn part to the whole image. With a 100 px image, 50 px of
  // it drawn and 4 cells of 10 px, the target is 100 * 4 * 10 / 50 = 80, so a cell shows 10 / 80
  // of the texture and four cells show exactly the drawn half. draw_px must not be zero.
  if (cells) {
    axis.whole = *cells;
    axis.target =
        static_cast<double>(saturate(Wide{image_px} * Wide{*cells} * Wide{cell_px} / draw_px));
  } else {
    // Unscaled: 25 px over 10 px cells gives 2 whole cells and a remainder of 5, so 3 cells are
    // covered and the total stays 25.
    axis.whole = draw_px / cell_px;
    axis.remainder = draw_px % cell_px;
    axis.target = static_cast<double>(image_px);
  }
  axis.total = saturate(Wide{cell_px} * Wide{axis.whole} + axis.remainder);
  // The comparison with kMaxU64 keeps the extra cell from wrapping the count to 0.
  axis.covered = axis.whole + (axis.remainder != 0 && axis.whole != kMaxU64 ? 1 : 0);
  return axis;
}

// The share of the image that `used_px` pixels show, as a texture extent.
// A zero target (zero cells asked for) shows nothing rather than NaN.
float texture_extent(std::uint64_t used_px, double target) {
  if (!(target > 0)) return 0.0f;
  return static_cast<float>(static_cast<double>(used_px) / target);
}

}  // namespace

std::string_view image_attach_style_name(ImageAttachStyle style) {
  switch (style) {
    case ImageAttachStyle::Sixel:
      return "Sixel";
    case ImageAttachStyle::Iterm:
      return "Iterm";
    case ImageAttachStyle::Kitty:
      return "Kitty";
  }
  // Reached when the value is none of the three enumerators.
  return "Sixel";
}

// The cache is keyed by the content key, and a hit counts only when the
// bytes match too: sharing never rests on the key alone.
errors::Result<cell::SharedImageData> CellImagePlacer::raw_image_to_image_data(
    cell::ImageDataType data) {
  const cell::ImageHash key = data.content_key();
  if (cell::SharedImageData cached = cache_.get(key); cached && cached->same_content(data)) {
    return cached;
  }

  // This consumes data, so the key and the byte comparison have to come first. A storage failure
  // returns before the cache or the budget has changed.
  auto stored = std::move(data).move_to_blob_storage();
  if (!stored) return errors::fail(stored.error().to_string());
  auto image = std::make_shared<cell::ImageData>(std::move(*stored));
  admit(image);
  return image;
}

// Works like the raw path but skips blob storage, so it has no error return of its own.
errors::Result<cell::SharedImageData> CellImagePlacer::lazy_image_to_image_data(
    cell::LazyRgba8 pixels) {
  if (cell::SharedImageData cached = cache_.get(pixels.content_key());
      cached && cached->same_content(pixels)) {
    return cached;
  }
  auto image = std::make_shared<cell::ImageData>(std::move(pixels));
  admit(image);
  return image;
}

// Eviction runs before put, while the new image is neither cached nor counted; its size is
// therefore passed as incoming bytes, and it cannot be picked to make room for itself. put then
// counts it in the budget.
void CellImagePlacer::admit(const cell::SharedImageData& image) {
  keep_images_within_budget(cache_, grid_.active_screen(), image->byte_len(), forget_);
  cache_.put(image->content_key(), image);
}

// With nothing incoming, this weighs the sizes recorded at the last add or touch, so an image that
// grew has to be touched again before its new size counts.
void CellImagePlacer::fit_images_to_budget() {
  keep_images_within_budget(cache_, grid_.active_screen(), 0, forget_);
}

// Derives the cell size in pixels, lays out both axes, writes the tiles row by row and then steps
// the cursor past the image. Both refusals come before a cell or the cursor changes, though the
// image has by then been marked as recently used.
errors::Result<PlacementInfo> CellImagePlacer::assign_image_to_cells(
    const ImageAttachParams& params) {
  cache_.budget().touch(params.data);
  Screen& active = grid_.screen.active();
  const std::uint64_t physical_cols = active.physical_cols();
  const std::uint64_t physical_rows = active.physical_rows();
  // Rounds down: 805 px over 80 columns gives 10 px cells. No columns, or fewer pixels than
  // columns, gives 0 and is refused below, which the later divisions and the "- 1" in the padding
  // clamps depend on.
  const std::uint64_t cell_width = physical_cols ? pixel_width_ / physical_cols : 0;
  const std::uint64_t cell_height = physical_rows ? pixel_height_ / physical_rows : 0;
  if (cell_width == 0 || cell_height == 0) {
    return errors::failf(
        "refusing to display image: terminal has no cell pixel dimensions (WxH: {}x{})",
        cell_width, cell_height);
  }

  // The offset stays inside the cell: with 10 px cells a requested 15 becomes 9.
  const std::uint64_t pad_left = std::min<std::uint64_t>(params.cell_padding_left, cell_width - 1);
  const std::uint64_t pad_top = std::min<std::uint64_t>(params.cell_padding_top, cell_height - 1);

  // An absent source width becomes the 32-bit maximum, so the image's edge decides. For a 100 px
  // image with origin 30, both an absent width and a width of 90 give 70.
  const std::uint64_t draw_width =
      std::min<std::uint64_t>(params.source_width.value_or(std::numeric_limits<std::uint32_t>::max()),
                              sub_floor0(params.image_width, params.source_origin_x));
  const std::uint64_t draw_height =
      std::min<std::uint64_t>(params.source_height.value_or(std::numeric_limits<std::uint32_t>::max()),
                              sub_floor0(params.image_height, params.source_origin_y));
  // layout_axis divides by these sizes when a cell count is requested, so zero must not get past
  // this point.
  if (draw_width == 0 || draw_height == 0) {
    return errors::failf("refusing to display image with zero draw dimensions (WxH: {}x{})",
                         draw_width, draw_height);
  }

  const Axis horizontal = layout_axis(params.columns, cell_width, params.image_width, draw_width);
  const Axis vertical = layout_axis(params.rows, cell_height, params.image_height, draw_height);

  // Step 3 guarantees a non-zero image size, so these are finite.
  const float x_start =
      static_cast<float>(static_cast<double>(params.source_origin_x) / params.image_width);
  float y = static_cast<float>(static_cast<double>(params.source_origin_y) / params.image_height);

  std::uint64_t covered_cols = horizontal.covered;
  std::uint64_t covered_rows = vertical.covered;
  const std::uint64_t cursor_row =
      static_cast<std::uint64_t>(std::max<VisibleRowIndex>(grid_.cursor.y, 0));
  // Without scrolling, rows below the screen are dropped from the count: 10 rows starting at row
  // 20 of a 24-row screen become 4. The returned placement reports this clipped number.
  if (params.do_not_move_cursor) {
    covered_rows = std::min(covered_rows, sub_floor0(physical_rows, cursor_row));
  }

  // Taken before the loop, because scrolling there changes which row the cursor's visible index
  // refers to.
  const StableRowIndex first_row = active.visible_row_to_stable_row(grid_.cursor.y);

  // Only cells on the screen get tiles, and the image scrolls through at most
  // the screen and its scrollback: a huge requested size costs no more.
  const std::uint64_t cols_to_visit =
      std::min(covered_cols, sub_floor0(physical_cols, grid_.cursor.x));
  const std::uint64_t rows_to_visit =
      std::min(covered_rows, physical_rows + active.scrollback_limit());

  const std::size_t start_col = grid_.cursor.x;
  std::uint64_t remaining_height = vertical.total;
  for (std::uint64_t r = 0; r < rows_to_visit; ++r) {
    const std::uint64_t row_height = std::min(remaining_height, cell_height);
    // The last row may be partly filled: 25 px over 10 px cells gives rows of 10, 10 and 5, the
    // last with 5 px of bottom padding.
    const std::uint16_t padding_bottom =
        remaining_height < cell_height ? to_u16(cell_height - remaining_height) : 0;
    const float tile_height = texture_extent(row_height, vertical.target);
    // When the cursor moves, it is already on the row to fill, since the end of the previous pass
    // advanced it or scrolled under it. Otherwise it stands still and rows are counted down from
    // it.
    const VisibleRowIndex row = params.do_not_move_cursor
                                    ? grid_.cursor.y + static_cast<VisibleRowIndex>(r)
                                    : grid_.cursor.y;

    logging::debug(kImageLogTarget, "setting cells for y={} x=[{}..{}]", row, start_col,
                   start_col + cols_to_visit);
    float x = x_start;
    std::uint64_t remaining_width = horizontal.total;
    for (std::uint64_t i = 0; i < cols_to_visit; ++i) {
      const std::size_t column = start_col + i;
      const std::uint64_t column_width = std::min(remaining_width, cell_width);
      const std::uint16_t padding_right =
          remaining_width < cell_width ? to_u16(cell_width - remaining_width) : 0;
      const float tile_width = texture_extent(column_width, horizontal.target);

      // Starts from what the cell holds now, so that putting the cell back changes its image and
      // not its text.
      auto existing = active.visible_line(row).get_cell(column);
      cell::Cell target = existing ? existing->to_cell() : cell::Cell::blank();
      auto tile = std::make_unique<cell::ImageCell>(cell::ImageCell{
          .top_left = cell::TextureCoordinate(x, y),
          .bottom_right = cell::TextureCoordinate(x + tile_width, y + tile_height),
          .data = params.data,
          .z_index = params.z_index,
          .padding_left = static_cast<std::uint16_t>(pad_left),
          .padding_top = static_cast<std::uint16_t>(pad_top),
          .padding_right = padding_right,
          .padding_bottom = padding_bottom,
          .image_id = params.image_id,
          .placement_id = params.placement_id,
      });
      if (params.style == ImageAttachStyle::Kitty) {
        target.attrs_mut().attach_image(std::move(tile));
      } else {
        target.attrs_mut().set_image(std::move(tile));
      }
      active.set_cell(column, row, target, grid_.seqno);

      x += tile_width;
      remaining_width = sub_floor0(remaining_width, cell_width);
    }
    y += tile_height;
    remaining_height = sub_floor0(remaining_height, cell_height);

    // Skipped after the last row, which leaves the cursor on the image's bottom row, where the
    // final relative move starts.
    if (!params.do_not_move_cursor && r + 1 < rows_to_visit) {
      VisibleRowIndex next_row = grid_.cursor.y;
      // On the last row inside the margins the content scrolls and the cursor's row stays the
      // same; elsewhere the cursor steps down one row.
      if (grid_.cursor.y == grid_.top_and_bottom_margins.end - 1) {
        grid_.scroll_up(1);
      } else {
        next_row = grid_.cursor.y + 1;
      }
      // Absolute positioning counts from the margins in origin mode; the
      // cursor must stay in its column and go to the next physical row.
      std::int64_t col = static_cast<std::int64_t>(grid_.cursor.x);
      std::int64_t abs_row = next_row;
      // With a left margin of 5 and a top margin of 4, column 7 and row 11 are sent as 2 and 7.
      if (grid_.modes.dec_origin_mode) {
        col -= static_cast<std::int64_t>(grid_.left_and_right_margins.start);
        abs_row -= grid_.top_and_bottom_margins.start;
      }
      grid_.set_cursor_pos(CursorMove::absolute(std::max<std::int64_t>(col, 0)),
                           CursorMove::absolute(std::max<std::int64_t>(abs_row, 0)));
    }
  }

  // A sixel image without that mode leaves the cursor in its starting column on the image's last
  // row.
  const bool moves_right =
      params.style != ImageAttachStyle::Sixel || grid_.modes.sixel_scrolls_right;
  if (!params.do_not_move_cursor && moves_right) {
    const Wide covered_width = Wide{covered_cols} * Wide{cell_width};
    const Wide covered_height = Wide{covered_rows} * Wide{cell_height};
    // Left padding can push the drawn pixels into one more column: 28 px over 10 px cells covers 3
    // cells, but with 4 px of padding 32 exceeds 30, so the cursor moves 4 columns.
    const std::uint64_t right =
        saturate(Wide{covered_cols} + (Wide{pad_left} + draw_width > covered_width ? 1 : 0));
    const std::int64_t down = Wide{pad_top} + draw_height > covered_height ? 1 : 0;
    grid_.set_cursor_pos(CursorMove::relative(to_i64(right)), CursorMove::relative(down));
  }

  // Columns past the right edge are still counted here, although they got no tiles.
  return PlacementInfo{
      .first_row = first_row,
      .rows = static_cast<std::size_t>(covered_rows),
      .cols = static_cast<std::size_t>(covered_cols),
  };
}

}  // namespace term
