#pragma once

// The colours of one run of cells: its text and background, the colour of
// the cursor drawn over it and which cursor form to draw. Window focus, the
// active pane, the selection, a reverse-video cursor, a minimum text
// contrast, cursor blinking, dead-key composition and the leader key, and a
// visual bell aimed at the cursor all play a part.
//
// The result's blend pairs (text_color/text_color_alt with text_mix, ...)
// go straight into the quads' fg_color, alt_color and mix_value.

#include <optional>

#include "color/linear-rgba.h"
#include "config/schema/config.h"
#include "gui/color-ease/color-ease.h"
#include "gui/repaint/next-frame.h"
#include "surface/change/change.h"

namespace gui::cell_colors {

using color::LinearRgba;
using surface::CursorShape;
using surface::CursorVisibility;

// The pane's cursor when it lies within the run.
struct CursorLook {
  CursorShape shape = CursorShape::Default;
  CursorVisibility visibility = CursorVisibility::Visible;
  // The pane's bell start, for a bell aimed at the cursor.
  std::optional<repaint::Instant>* bell_start = nullptr;
};

struct CellColorParams {
  LinearRgba fg;
  LinearRgba bg;
  // Alpha 0 stands for the run's own text colour.
  LinearRgba selection_fg;
  LinearRgba selection_bg;
  // Alpha 0 stands for the run's own text colour.
  LinearRgba cursor_fg;
  LinearRgba cursor_bg;
  LinearRgba cursor_border;
  std::optional<CursorLook> cursor;
  bool selected = false;
  bool is_active = false;
  // The pane's cursor colours are still the window's.
  bool default_cursor_colors = true;
};

// The window's parts that the computation reads and moves.
struct ColorWindowState {
  bool focused = false;
  // A dead-key composition is in progress.
  bool composing = false;
  std::optional<repaint::Instant> leader_expiry;
  // When the pane's cursor last moved or changed shape or visibility.
  repaint::Instant cursor_changed_at;
  color_ease::ColorEase* cursor_blink = nullptr;
  repaint::NextFrameDeadline* next_frame = nullptr;
  repaint::Instant now;
};

struct CellColors {
  LinearRgba text_color;
  LinearRgba text_color_alt;
  LinearRgba back_color;
  LinearRgba back_color_alt;
  float text_mix = 0;
  float back_mix = 0;
  LinearRgba cursor_color;
  LinearRgba cursor_color_alt;
  float cursor_mix = 0;
  // None: no cursor. Default is a filled cell, SteadyBlock an outline.
  std::optional<CursorShape> cursor_shape;

  friend bool operator==(const CellColors&, const CellColors&) = default;
};

CellColors compute_cell_colors(const CellColorParams& params, const config::Config& config,
                               ColorWindowState& window);

}  // namespace gui::cell_colors
