#pragma once

// Where things sit in the OS window: the origin of the terminal content
// (padding plus content alignment), the window border (what the window
// layer draws plus the configured widths), and the tab bar's height. Pure
// computations over the window's sizes and the configuration; the paint
// pass, pane painting, the tab bar, the scroll bar and mouse handling all
// call them, so everyone places things by the same rules.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "color/linear-rgba.h"
#include "config/schema/config.h"
#include "errors/error.h"
#include "font/loaded/font-configuration.h"

namespace gui::geometry {

// The sizes of one window that placement reads.
struct WindowSizes {
  // The OS window.
  float pixel_width = 0;
  float pixel_height = 0;
  float dpi = 96;
  // The terminal area (rows x columns of cells).
  float terminal_pixel_width = 0;
  float terminal_pixel_height = 0;
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  bool show_tab_bar = false;
  bool show_scroll_bar = false;
};

// What the window layer draws around the window itself.
struct WindowBorder {
  color::LinearRgba color;  // transparent black without a layer border
  std::uint32_t top = 0;
  std::uint32_t left = 0;
  std::uint32_t bottom = 0;
  std::uint32_t right = 0;

  friend bool operator==(const WindowBorder&, const WindowBorder&) = default;
};

// The title font's cell height, or the error of loading it.
using TitleCellHeight = std::function<errors::Result<double>()>;

TitleCellHeight title_cell_height_of(font::loaded::FontConfiguration& fonts);

// The tab bar's height: the cell height, or with the fancy tab bar
// ceil(title font cell height x 1.75).
errors::Result<float> tab_bar_pixel_height(const config::Config& config,
                                           const TitleCellHeight& title_cell_height,
                                           std::int32_t cell_height);

// The offset of the terminal content's top-left corner from the window's,
// before the tab bar and the border are added. A title font that fails to
// load counts as a tab bar of height 0 here.
std::pair<float, float> padding_left_top(const WindowSizes& sizes, const config::Config& config,
                                         const TitleCellHeight& title_cell_height);

// The border the window layer reports (if any) plus the configured
// `window_frame` widths. Percent widths are of the window's pixel size.
WindowBorder compute_os_border(const std::optional<WindowBorder>& layer_border,
                               const config::Config& config, float pixel_width,
                               float pixel_height, float dpi, std::int32_t cell_width,
                               std::int32_t cell_height);

}  // namespace gui::geometry
