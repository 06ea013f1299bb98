#pragma once

// The rectangles of a pane in window pixels: its background, which
// reaches into the padding and the window edge where the pane touches
// them, and the scroll bar thumb of the active pane with the regions above
// and below it (mouse targets).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "config/schema/config.h"
#include "mux/pane/pane-types.h"

namespace gui::pane_paint {

struct PixelRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A pane's place in cells within its tab.
struct PaneCells {
  std::size_t left = 0;
  std::size_t top = 0;
  std::size_t width = 0;
  std::size_t height = 0;
};

struct PaneBackgroundInputs {
  PaneCells pane;
  float cell_width = 0;
  float cell_height = 0;
  float padding_left = 0;  // with the border's left width
  float padding_top = 0;
  float origin_y = 0;  // top of the first row
  // The window's terminal size and its pixel size.
  std::size_t terminal_cols = 0;
  std::size_t terminal_rows = 0;
  float window_width = 0;
  float window_height = 0;
};

PixelRect pane_background_rect(const PaneBackgroundInputs& in);

struct ScrollThumbInputs {
  mux::RenderableDimensions dims;
  std::optional<mux::StableRowIndex> viewport;
  float top_bar_height = 0;
  float bottom_bar_height = 0;
  std::uint32_t border_top = 0;
  std::uint32_t border_bottom = 0;
  std::uint32_t border_right = 0;
  float window_width = 0;
  float window_height = 0;
  float dpi = 96;
  float terminal_pixel_height = 0;
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
};

struct ScrollThumb {
  std::int64_t x = 0;
  std::int64_t width = 0;
  std::int64_t y_offset = 0;  // top of the track
  std::int64_t top = 0;       // the thumb's top within the track
  std::int64_t size = 0;
  // Height of the region below the thumb, down to the window's bottom.
  std::int64_t below_height = 0;

  PixelRect thumb_rect() const;
  friend bool operator==(const ScrollThumb&, const ScrollThumb&) = default;
};

// Without scrollback the thumb fills the track from its top.
ScrollThumb scroll_thumb(const ScrollThumbInputs& in, const config::Config& config);

}  // namespace gui::pane_paint
