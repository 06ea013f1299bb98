// Sixel images: the decoded commands painted and laid over the cells.

#include "term/sixel/sixel-image.h"

#include <utility>

#include "logging/log.h"
#include "term/log-targets.h"
#include "term/sixel/sixel-paint.h"
#include "term/terminal/terminal-state.h"

namespace term {

void show_sixel(TerminalState& state, const escape_parser::Sixel& sixel) {
  // With private registers every image starts from the defaults and its
  // definitions are forgotten afterwards.
  SixelColorMap private_colors;
  SixelColorMap* colors = &state.sixel_color_map;
  if (state.modes.use_private_color_registers_for_each_graphic) {
    private_colors = default_sixel_color_map();
    colors = &private_colors;
  }
  auto canvas = paint_sixel(sixel, *colors);
  if (!canvas) {
    logging::error(kSixelLogTarget, "{}", canvas.error().to_string());
    return;
  }
  const std::uint32_t width = canvas->width;
  const std::uint32_t height = canvas->height;
  auto image = state.images.lazy_image_to_image_data(std::move(*canvas));
  if (!image) {
    logging::error(kSixelLogTarget, "error while processing sixel image: {}",
                   image.error().to_string());
    return;
  }

  // Display mode draws from the top-left corner and leaves the cursor alone.
  const bool display_mode = state.modes.sixel_display_mode;
  const CursorPosition saved = state.cursor;
  if (display_mode) {
    state.cursor.x = 0;
    state.cursor.y = 0;
  }
  auto placed = state.images.assign_image_to_cells(ImageAttachParams{
      .image_width = width,
      .image_height = height,
      .style = ImageAttachStyle::Sixel,
      .do_not_move_cursor = display_mode,
      .data = std::move(*image),
  });
  if (display_mode) state.cursor = saved;
  if (!placed) logging::error(kSixelLogTarget, "set sixel image: {}", placed.error().to_string());
}

}  // namespace term
