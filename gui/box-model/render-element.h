#pragma once

// A computed element tree drawn into quads: per element its background
// (around rounded corners when it has them), its border edges, then its
// text, polygon or children. An element under the pointer takes its hover
// colours, unless a terminal pane holds the mouse; animated colours are
// evaluated here and keep the window painting while they run. A drawing
// may be recorded and replayed while the tree, the hovered elements, the
// window's size, the metrics and the atlas stay the same and no animation
// ran in it.
//
//   ElementRenderWindow win{state, frame, glyphs, metrics, mouse, false, next_frame, now, fps};
//   auto ok = render_element(win, computed, nullptr);

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/box-model/element-quads.h"
#include "gui/box-model/element.h"
#include "gui/render-state/render-state.h"
#include "gui/repaint/next-frame.h"
#include "gui/screen-line/filled-rectangle.h"
#include "gui/shaping/glyph-source.h"

namespace gui::box_model {

struct ElementRenderWindow {
  render_state::RenderState& state;
  screen_line::WindowFrame frame;
  shaping::GlyphSource& glyphs;
  render::RenderMetrics metrics;
  // The last pointer position in window pixels; none while the window has none.
  std::optional<std::pair<std::int32_t, std::int32_t>> mouse;
  // A press that began over a terminal pane still holds the mouse.
  bool pane_captures_mouse = false;
  repaint::NextFrameDeadline& next_frame;
  repaint::Instant now;
  std::uint8_t animation_fps = 10;
};

struct ResolvedColor {
  LinearRgba color;
  LinearRgba alt_color;
  float mix_value = 0;
};

ResolvedColor resolve_bg_color(ElementRenderWindow& window, const ElementColors& colors,
                               const ElementColors* inherited);
ResolvedColor resolve_text_color(ElementRenderWindow& window, const ElementColors& colors,
                                 const ElementColors* inherited);

// Whether the element shows its hover colours now.
bool is_hovered(const ElementRenderWindow& window, const ComputedElement& element);

// The elements with hover colours that show them now, by their place
// among those elements in drawing order: the pointer's part in a drawing.
std::vector<std::uint32_t> hovered_elements(const ElementRenderWindow& window,
                                            const ComputedElement& element);

// Draws the tree into the render layers of its z-indexes.
render::RenderResult<void> render_element(ElementRenderWindow& window, const ComputedElement& element,
                                          const ElementColors* inherited);

// The same drawing recorded into `into`, for ElementQuads::apply_to.
render::RenderResult<void> record_element(ElementRenderWindow& window, const ComputedElement& element,
                                          const ElementColors* inherited, ElementQuads& into);

}  // namespace gui::box_model
