#pragma once

// One paint pass: the window's state turned into quads of its render state,
// in a fixed order of passes, each in its own file, each reading only what
// `PaintInputs` hands it: the window background, every pane of the active
// tab (painted line by line by pane painting), the split dividers, the tab
// bar (tab-bar-pass.cpp: the retro line or the fancy box-model bar), the
// window border (borders-pass.cpp). The
// first failing pass ends the pass with its error under the pass's context
// text; a full glyph atlas stays recognisable at the error's root.

#include <functional>
#include <optional>
#include <vector>

#include "font/loaded/font-configuration.h"
#include "gui/geometry/placement.h"

#include "gui/background/background-layers.h"
#include "gui/pane-paint/paint-pane.h"
#include "gui/render/quad-allocator.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "gui/render-state/render-state.h"
#include "gui/repaint/next-frame.h"
#include "gui/screen-line/filled-rectangle.h"
#include "gui/selection/selection.h"
#include "gui/shaping/glyph-source.h"
#include "gui/term-window/tab-bar-view.h"
#include "gui/ui-items/ui-item.h"
#include "mux/pane/pane.h"
#include "mux/tab/split-types.h"
#include "term/terminal/color-palette.h"
#include "window/common/window-event.h"

namespace gui::term_window {

struct PaneToPaint {
  mux::PositionedPane pane;
  std::optional<mux::StableRowIndex> viewport;
  selection::Selection selection;
  // Drops the selection when output changed a selected row.
  std::function<void(mux::SequenceNo)> clear_selection;
  // When the pane's last bell rang; painting forgets it once it faded.
  std::optional<repaint::Instant>* bell_start = nullptr;
  // Whether the pane reads a password, as the window last knew; none: the
  // painter asks the pane.
  std::optional<bool> password_input = std::nullopt;
};

// Where the tab bar goes: top or bottom (by the configuration), inside the
// window border.
struct TabBarPlacement {
  bool shown = false;
  float height = 0;  // pixels
  geometry::WindowBorder border;
  float dpi = 96;
  bool focused = true;
  window::WindowState window_state;
};

struct PaintInputs {
  std::uint32_t pixel_width = 0;
  std::uint32_t pixel_height = 0;
  render::RenderMetrics metrics;
  // The left of the first column: padding, content alignment and border.
  float padding_left = 0;
  float padding_top = 0;
  // The top of the first row of cells: border, tab bar and padding above it.
  float origin_y = 0;
  geometry::WindowBorder border;
  // The border's colours by side, when configured.
  const config::WindowFrameConfig* window_frame = nullptr;
  // The tab bar's height above and below the cells (0 where it is not).
  float top_bar_height = 0;
  float bottom_bar_height = 0;
  bool show_scroll_bar = false;
  mux::TerminalSize terminal_size;
  term::ColorPalette palette;
  float window_background_opacity = 1.0f;
  std::vector<PaneToPaint> panes;
  std::vector<mux::PositionedSplit> splits;
  TabBarPlacement tab_bar;
  // Drawn below everything else, each in a render layer of its own.
  const std::vector<background::LoadedBackgroundLayer>* background_layers = nullptr;
  float dpi = 96;
  // The stable row at the top of the active pane's view (Scroll, Parallax).
  float background_top = 0;
};

// What the tab bar pass draws with besides layer 0: the window's tab bar
// part, the layers above the text for the fancy bar, the glyphs and the
// title font.
struct TabBarTargets {
  TabBarView& view;
  render_state::RenderState& state;
  shaping::GlyphSource& glyphs;
  font::loaded::FontConfiguration& fonts;
  const config::Config& config;
  repaint::NextFrameDeadline& next_frame;
  repaint::Instant now;
  // A press that began over a pane holds the mouse: no hover colours.
  bool pane_captures_mouse = false;
  // Told when fallback fonts of the titles arrive; empty: shaping waits.
  std::function<void()> fallback_done;
};

// What the passes draw with: layer 0's quads and the window's line painting.
struct PassTargets {
  render::QuadAllocator& layer0;
  screen_line::WindowFrame frame;
  pane_paint::PanePaintWindow& panes;
  TabBarTargets* tab_bar = nullptr;
  // The background layers' render layers, image cache and animation deadline.
  render_state::RenderState* state = nullptr;
  repaint::NextFrameDeadline* next_frame = nullptr;
  // The UI items of this frame, appended in drawing order.
  std::vector<ui_items::UIItem>* ui_items = nullptr;
};

// The background layers from z-index -127 up; whether any was drawn.
render::RenderResult<bool> render_backgrounds(const PaintInputs& inputs, PassTargets& targets);
render::RenderResult<void> paint_background(const PaintInputs& inputs, PassTargets& targets);
render::RenderResult<void> paint_panes(const PaintInputs& inputs, PassTargets& targets);
render::RenderResult<void> paint_splits(const PaintInputs& inputs, PassTargets& targets);
render::RenderResult<void> paint_tab_bar(const PaintInputs& inputs, PassTargets& targets);
render::RenderResult<void> paint_window_borders(const PaintInputs& inputs, PassTargets& targets);

// The passes in order.
render::RenderResult<void> paint_pass(const PaintInputs& inputs, PassTargets& targets);

}  // namespace gui::term_window
