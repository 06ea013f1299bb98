#pragma once

// A modal that draws itself over the window: its laid-out elements, in
// window pixels, drawn above the panes at z-index 100. The window asks for
// them on every paint and tells the modal to lay out again when the sizes
// or panes they depend on may have changed.

#include <memory>
#include <vector>

#include "font/loaded/font-configuration.h"
#include "gui/box-model/element.h"
#include "gui/input/modal.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "gui/shaping/glyph-source.h"
#include "mux/tab/tab.h"

namespace gui::painted_modal {

// What a layout reads of the window.
struct ModalLayoutInputs {
  font::loaded::FontConfiguration& fonts;
  shaping::GlyphSource& glyphs;
  render::RenderMetrics metrics;  // the window's cells
  float dpi = 96;
  float pixel_width = 0;
  float pixel_height = 0;
  // The top-left corner of the tab's cells in window pixels.
  float origin_x = 0;
  float origin_y = 0;
  std::vector<mux::PositionedPane> panes;  // of the active tab
};

class PaintedModal : public input::Modal {
 public:
  // The cached elements, laid out first when there are none.
  virtual render::RenderResult<const std::vector<box_model::ComputedElement>*> computed_element(
      const ModalLayoutInputs& inputs) = 0;
  // Drops the cached layout.
  virtual void reconfigure() = 0;
  // The metrics the elements were laid out with (the modal's own font).
  virtual render::RenderMetrics element_metrics() const = 0;
};

}  // namespace gui::painted_modal
