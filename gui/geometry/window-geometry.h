#pragma once

// The geometry of a terminal window: its dpi, the padding around the pane
// area, the height of the tab bar, the pixel size of the window and the
// terminal size the panes get. Creation derives the window's size from the
// terminal size; a resize derives the terminal size from the window's.
//
//   auto g = WindowGeometry::for_terminal(config, metrics, dpi, size, tab_bar_height);
//   g.dimensions                 // what to ask the window layer for
//   auto fitted = g.fit_to(new_dimensions);   // none when no cell fits

#include <cstdint>
#include <optional>

#include "gui/geometry/placement.h"
#include "gui/render/render-metrics.h"
#include "mux/pane/pane-types.h"
#include "window/common/window-event.h"

namespace config {
struct Config;
}

namespace gui::geometry {

struct Padding {
  std::uint64_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Padding&, const Padding&) = default;
};

// The dpi of `dpi` as a whole number: truncated, 0 for negative values and
// NaN, the largest value when too large.
std::uint64_t dpi_from(double dpi);

// `window_padding` in pixels for a terminal of `terminal` pixels; with the
// scroll bar on, a right padding of exactly 0 becomes one cell.
Padding compute_padding(const config::Config& config, const render::RenderMetrics& metrics,
                        std::uint32_t dpi, const mux::TerminalSize& terminal);

// The configured `window_frame` border of a window of `pixel_width` by
// `pixel_height` (this window layer draws none of its own).
WindowBorder configured_border(const config::Config& config,
                                         const render::RenderMetrics& metrics, std::uint32_t dpi,
                                         std::uint64_t pixel_width, std::uint64_t pixel_height);

struct WindowGeometry {
  std::uint32_t dpi = 96;
  render::RenderMetrics metrics;
  Padding padding;
  std::uint64_t tab_bar_height = 0;
  // Around everything else, inside the window's size.
  WindowBorder border;
  mux::TerminalSize terminal_size;
  window::Dimensions dimensions;

  // A window that holds `size` rows and columns of cells inside its border.
  static WindowGeometry for_terminal(const config::Config& config,
                                     const render::RenderMetrics& metrics, std::uint32_t dpi,
                                     mux::TerminalSize size, std::uint64_t tab_bar_height);

  // The terminal size that fits `dimensions`; none while not one row and one
  // column fit inside the border, the padding and the tab bar.
  std::optional<mux::TerminalSize> terminal_size_for(const window::Dimensions& dimensions) const;
};

}  // namespace gui::geometry
