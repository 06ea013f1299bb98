// Colour rules for cells and the cursor.

#include "gui/cell-colors/compute-cell-colors.h"

#include "gui/cell-colors/linear-color.h"
#include "gui/cell-colors/visual-bell.h"

namespace gui::cell_colors {
namespace {

// Turns a palette entry into linear light. An unset entry stays empty, so callers can name their
// fallback with value_or.
std::optional<LinearRgba> table_color(const std::optional<config::RgbaColor>& c) {
  if (!c) return std::nullopt;
  return to_linear(c->color);
}

// Returns the text unchanged when no minimum ratio is configured or when no adjusted colour is
// found.
LinearRgba ensure(const config::Config& config, const LinearRgba& text, const LinearRgba& back) {
  if (!config.text_min_contrast_ratio) return text;
  return text.ensure_contrast_ratio(back, *config.text_min_contrast_ratio).value_or(text);
}

// Gives a concrete form for each style and does not return Default, which is_block and is_line
// would both reject. The return after the switch catches values outside the enumerators.
CursorShape from_default_style(config::DefaultCursorStyle style) {
  using S = config::DefaultCursorStyle;
  switch (style) {
    case S::BlinkingBlock: return CursorShape::BlinkingBlock;
    case S::SteadyBlock: return CursorShape::SteadyBlock;
    case S::BlinkingUnderline: return CursorShape::BlinkingUnderline;
    case S::SteadyUnderline: return CursorShape::SteadyUnderline;
    case S::BlinkingBar: return CursorShape::BlinkingBar;
    case S::SteadyBar: return CursorShape::SteadyBar;
  }
  return CursorShape::SteadyBlock;
}

// An empty optional equals no shape, so this and the two tests below are false for a run without a
// cursor.
bool is_block(std::optional<CursorShape> s) {
  return s == CursorShape::BlinkingBlock || s == CursorShape::SteadyBlock;
}
bool is_line(std::optional<CursorShape> s) {
  return s == CursorShape::BlinkingUnderline || s == CursorShape::SteadyUnderline ||
         s == CursorShape::BlinkingBar || s == CursorShape::SteadyBar;
}
bool is_blinking(std::optional<CursorShape> s) {
  return s == CursorShape::BlinkingBlock || s == CursorShape::BlinkingUnderline ||
         s == CursorShape::BlinkingBar;
}

// Only an alpha of exactly 0 selects the run's own colour; a nearly transparent colour is used as
// given.
LinearRgba or_own(const LinearRgba& c, const LinearRgba& own) { return c.a == 0 ? own : c; }

}  // namespace

// Works by precedence: a bell aimed at the cursor and then composition or the leader key return
// early with a filled cell; after them come selection, cursor form and blinking. next_frame must
// be set for the bell, leader and blink paths, and cursor_blink for blinking, as they are
// dereferenced without a check.
CellColors compute_cell_colors(const CellColorParams& p, const config::Config& config,
                               ColorWindowState& window) {
  const config::Palette& table = config.resolved_palette;
  const bool reverse_cursor = config.force_reverse_video_cursor && p.default_cursor_colors &&
                              contrast_ratio(p.fg, p.bg) >= config.reverse_video_cursor_min_contrast;

  std::optional<CursorShape> shape;
  // Stays Hidden when the run has no cursor, so a visible cursor implies that shape holds a value;
  // the dereference at the end relies on this.
  CursorVisibility visibility = CursorVisibility::Hidden;

  if (p.cursor) {
    if (p.cursor->bell_start) {
      const auto intensity = visual_bell_intensity(
          *p.cursor->bell_start, config.visual_bell, config::VisualBellTarget::CursorColor,
          config.animation_fps, *window.next_frame, window.now);
      // Visibility, focus and the active pane are not consulted here, so the bell fills even a
      // hidden cursor. Without an intensity the ordinary rules below apply.
      if (intensity) {
        const LinearRgba back = reverse_cursor ? p.fg : p.cursor_bg;
        const LinearRgba text = ensure(config, reverse_cursor ? p.bg : p.cursor_fg, back);
        // Without a palette colour for the bell, the cell flashes towards its text colour.
        const LinearRgba bell = table_color(table.visual_bell).value_or(text);
        CellColors out;
        out.text_color = out.text_color_alt = text;
        out.back_color = back;
        out.back_color_alt = bell;
        out.back_mix = *intensity;
        out.cursor_color = back;
        out.cursor_color_alt = bell;
        out.cursor_mix = *intensity;
        out.cursor_shape = CursorShape::Default;
        return out;
      }
    }

    bool leader_active = false;
    // A leader that expires exactly now no longer counts. The deadline is lowered even for an
    // inactive pane, so that a frame is drawn when the leader runs out.
    if (window.leader_expiry && *window.leader_expiry > window.now) {
      leader_active = true;
      window.next_frame->lower_to(*window.leader_expiry);
    }
    if ((window.composing || leader_active) && p.is_active) {
      const LinearRgba back =
          table_color(table.compose_bg).value_or(reverse_cursor ? p.fg : p.cursor_bg);
      const LinearRgba text = ensure(
          config, table_color(table.compose_fg).value_or(reverse_cursor ? p.bg : p.cursor_fg),
          back);
      // Falls back to the cell's background, so cursor and cell look like one filled area.
      const LinearRgba cursor = table_color(table.compose_cursor).value_or(back);
      CellColors out;
      out.text_color = out.text_color_alt = text;
      out.back_color = out.back_color_alt = back;
      out.cursor_color = out.cursor_color_alt = cursor;
      out.cursor_shape = CursorShape::Default;
      return out;
    }

    shape = p.cursor->shape == CursorShape::Default ? from_default_style(config.default_cursor_style)
                                                    : p.cursor->shape;
    visibility = p.cursor->visibility;
  }

  const bool focused = window.focused && p.is_active;
  const bool visible = visibility == CursorVisibility::Visible;

  LinearRgba text = p.fg;
  LinearRgba back = p.bg;
  LinearRgba cursor = p.cursor_border;
  // Selection colours give way to a visible cursor: a selected run under one takes the cursor
  // rules or its plain colours.
  if (p.selected && !visible) {
    text = or_own(p.selection_fg, p.fg);
    back = p.selection_bg;
    cursor = p.cursor_bg;
  } else if (focused && visible && is_line(shape)) {
    // An underline or bar covers only part of the cell, so text and background keep their own
    // colours.
    cursor = reverse_cursor ? p.fg : p.cursor_bg;
  } else if (focused && visible && is_block(shape)) {
    if (reverse_cursor) {
      text = p.bg;
      back = p.fg;
      cursor = p.fg;
    } else {
      text = or_own(p.cursor_fg, p.fg);
      back = p.cursor_bg;
      cursor = p.cursor_bg;
    }
  }
  // Has to follow the choices above, because contrast is measured against the background finally
  // chosen.
  text = ensure(config, text, back);

  CellColors out;
  out.text_color = text;
  out.back_color = out.back_color_alt = back;
  out.cursor_color = cursor;
  out.cursor_color_alt = cursor;
  // Equal pairs make the mix irrelevant unless the blinking below replaces an alternate.
  out.text_color_alt = text;

  if (p.cursor && p.is_active && is_blinking(shape) && config.cursor_blink_rate != 0 &&
      window.focused) {
    color_ease::ColorEase& blink = *window.cursor_blink;
    // A cursor change after the cycle began restarts it, so the blink is timed from the latest
    // move.
    if (!blink.start || *blink.start < window.cursor_changed_at) blink.start = window.cursor_changed_at;
    auto value = blink.intensity(window.now, config.animation_fps);
    // No value means that the cycle has run out, so a new one begins at this frame.
    if (!value) {
      blink.start = window.now;
      value = blink.intensity(window.now, config.animation_fps);
    }
    // A cycle started now always gives a value; stay steady if not.
    if (value) {
      out.cursor_color_alt = p.bg;
      out.cursor_mix = value->intensity;
      // A block also recoloured the text, so the text has to fade back to its ordinary colour
      // along with the cursor. For underlines and bars the text was not changed.
      if (shape == CursorShape::BlinkingBlock) {
        out.text_color_alt = p.fg;
        out.text_mix = value->intensity;
      }
      window.next_frame->lower_to(value->next_frame);
    }
  }

  if (visible) {
    if (focused) {
      out.cursor_shape = is_block(shape) ? CursorShape::Default : *shape;
    } else {
      // Without focus every form is reduced to the outline.
      out.cursor_shape = CursorShape::SteadyBlock;
    }
  }
  return out;
}

}  // namespace gui::cell_colors
