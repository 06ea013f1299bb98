// Every pane of the active tab, in the order the tab lists them.

#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

errors::Result<void> paint_panes(const PaintInputs& inputs, PanePainter& painter,
                                 PaneContext& context) {
  for (const PaneToPaint& pane : inputs.panes) {
    if (!pane.pane.pane) continue;
    if (pane.pane.is_active && inputs.focused) pane.pane.pane->focus_changed(true);
    if (auto ok = painter.paint_pane(pane, context); !ok) return ok;
  }
  return {};
}

}  // namespace gui::term_window
