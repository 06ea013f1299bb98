// Where the window's parts sit: the border around the window (the
// configured `window_frame` widths, kept with the window's geometry) and
// the top-left corner of the cells inside it: the padding, and the share of
// the space left over that `window_content_alignment` puts before them.

#include "gui/term-window/term-window.h"

namespace gui::term_window {

geometry::WindowBorder TermWindow::os_border() const { return geometry_.border; }

std::pair<float, float> TermWindow::padding_left_top() const {
  const geometry::WindowBorder& b = geometry_.border;
  geometry::WindowSizes sizes;
  // The content is aligned inside the border.
  sizes.pixel_width = static_cast<float>(geometry_.dimensions.pixel_width) - static_cast<float>(b.left) -
                      static_cast<float>(b.right);
  sizes.pixel_height = static_cast<float>(geometry_.dimensions.pixel_height) - static_cast<float>(b.top) -
                       static_cast<float>(b.bottom);
  sizes.dpi = static_cast<float>(geometry_.dpi);
  sizes.terminal_pixel_width = static_cast<float>(geometry_.terminal_size.pixel_width);
  sizes.terminal_pixel_height = static_cast<float>(geometry_.terminal_size.pixel_height);
  sizes.cell_width = static_cast<std::int32_t>(geometry_.metrics.cell_size.width);
  sizes.cell_height = static_cast<std::int32_t>(geometry_.metrics.cell_size.height);
  sizes.show_tab_bar = tab_bar_.shown;
  sizes.show_scroll_bar = config_->enable_scroll_bar;
  return geometry::padding_left_top(sizes, *config_, geometry::title_cell_height_of(*fonts_));
}

}  // namespace gui::term_window
