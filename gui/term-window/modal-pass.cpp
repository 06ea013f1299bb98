// The modal pass: a modal that draws itself (the pane selector) lays out
// its elements over the active tab's panes and draws them at z-index 100,
// above the panes and the tab bar.

#include "gui/box-model/render-element.h"
#include "gui/painted-modal/painted-modal.h"
#include "gui/term-window/term-window.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::term_window {

render::RenderResult<void> TermWindow::paint_modal(const PaintInputs& inputs,
                                                   const screen_line::WindowFrame& frame) {
  // With no modal, or one of another kind, the cast gives null and the pass succeeds without
  // drawing. A missing multiplexer or active tab ends it the same way.
  auto* modal = dynamic_cast<painted_modal::PaintedModal*>(modal_.get());
  if (!modal) return {};
  auto mux = mux::Mux::try_get();
  auto tab = mux ? mux->get_active_tab_for_window(mux_window_id_) : nullptr;
  if (!tab) return {};
  // The modal is laid out against the panes of the tab active at this moment, in the window's full
  // pixel size. The glyph source is dereferenced unchecked, so the frame's parts must be in place
  // before this pass runs.
  painted_modal::ModalLayoutInputs layout{*fonts_,
                                          *frame_.glyphs,
                                          inputs.metrics,
                                          inputs.dpi,
                                          static_cast<float>(inputs.pixel_width),
                                          static_cast<float>(inputs.pixel_height),
                                          inputs.padding_left,
                                          inputs.origin_y,
                                          tab->iter_panes()};
  auto elements = modal->computed_element(layout);
  if (!elements) return std::unexpected(std::move(elements.error()));
  box_model::ElementRenderWindow window{*frame_.state, frame,  *frame_.glyphs,
                                        modal->element_metrics(), std::nullopt, false,
                                        frame_.next_frame, repaint::Clock::now(),
                                        config_->animation_fps};
  // The result holds a pointer to the elements, hence the double dereference. Elements are drawn
  // in order, and the first error goes to the caller with the earlier elements already drawn.
  for (const auto& element : **elements) {
    if (auto ok = box_model::render_element(window, element, nullptr); !ok) return ok;
  }
  return {};
}

}  // namespace gui::term_window
