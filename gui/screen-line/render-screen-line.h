#pragma once

// One terminal line turned into quads: the line's cell backgrounds and
// decorations, the selection and composition backgrounds and the cursor on
// sub-layer 0 (bar cursors on 2), and the glyphs on sub-layer 1, each glyph
// cut where the cursor and the selection begin and end so that the pieces
// take their own colours, and the images attached to cells, below the text
// on sub-layer 0 for a negative z-index and above it on 2 otherwise. The
// cluster preparation behind it is cached per line content; this part is
// what changes with the cursor and selection.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gui/cell-colors/compute-cell-colors.h"
#include "gui/line-clusters/prepare-line-clusters.h"
#include "gui/render/quad-allocator.h"
#include "gui/screen-line/filled-rectangle.h"
#include "gui/selection/selection-range.h"
#include "mux/pane/pane-types.h"

namespace gui::screen_line {

using color::LinearRgba;

struct LineColors {
  LinearRgba cursor_border;
  LinearRgba foreground;
  LinearRgba selection_fg;
  LinearRgba selection_bg;
  LinearRgba cursor_fg;
  LinearRgba cursor_bg;
  LinearRgba default_background;
};

struct LineRenderParams {
  // Absent for lines that are not pane rows (the tab bar).
  std::optional<std::int64_t> stable_row;
  std::optional<line_clusters::LineShapeKey> shape_key;
  const surface::Line& line;
  mux::StableCursorPosition cursor;
  const term::ColorPalette& palette;
  bool reverse_video = false;
  std::size_t cols = 0;
  selection::ColumnRange selection;
  // The pane's bell start, when the line belongs to a pane.
  std::optional<repaint::Instant>* bell_start = nullptr;
  LineColors colors;
  // Replaces the style's font for the password lock glyph.
  std::shared_ptr<font::loaded::LoadedFont> font;
  render::RenderMetrics metrics;
  float origin_x = 0;
  float origin_y = 0;
  float width_px = 0;
  bool is_active = false;
  bool default_cursor_colors = true;
  bool transparent_window = false;
  bool use_pixel_positioning = false;
  bool password_input = false;
};

// The window's parts that line rendering reads and moves.
struct LineWindow {
  line_clusters::ClusterWindow& clusters;
  cell_colors::ColorWindowState& colors;
  WindowFrame frame;
  // The dead-key composition in progress, if any.
  std::optional<std::string> composing;
};

struct LineRenderResult {
  bool hover_sensitive = false;
};

render::RenderResult<LineRenderResult> render_screen_line(LineWindow& window,
                                                          const LineRenderParams& params,
                                                          render::QuadAllocator& layers);

}  // namespace gui::screen_line
