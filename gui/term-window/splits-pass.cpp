// The dividers between the panes of a split tab: a line of the underline's
// thickness through the middle of the divider cell, in the palette's split
// colour, above the text. A divider that reaches the first or last row or
// column runs on to the window's edge (inside its border) or the tab bar,
// as the panes' backgrounds do. Each divider is a UI item the mouse drags.

#include "gui/cell-colors/linear-color.h"
#include "gui/render/saturating-cast.h"
#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

render::RenderResult<void> paint_splits(const PaintInputs& inputs, PassTargets& targets) {
  const float cw = static_cast<float>(inputs.metrics.cell_size.width);
  const float ch = static_cast<float>(inputs.metrics.cell_size.height);
  const float thickness = static_cast<float>(inputs.metrics.underline_height);
  const color::LinearRgba color = cell_colors::to_linear(inputs.palette.split);
  const float top_edge = inputs.origin_y - inputs.padding_top;
  const float bottom_edge = static_cast<float>(inputs.pixel_height) - inputs.bottom_bar_height -
                            static_cast<float>(inputs.border.bottom);
  const float left_edge = static_cast<float>(inputs.border.left);
  const float right_edge =
      static_cast<float>(inputs.pixel_width) - static_cast<float>(inputs.border.right);
  const auto px = [](float v) { return render::saturating_cast<std::uint32_t>(v); };
  for (const mux::PositionedSplit& split : inputs.splits) {
    const float x = static_cast<float>(split.left) * cw + inputs.padding_left;
    const float y = static_cast<float>(split.top) * ch + inputs.origin_y;
    const float size = static_cast<float>(split.size);
    ui_items::UIItem item{px(x), px(y), 0, 0, ui_items::UIItemType::split_item(split)};
    if (split.direction == mux::SplitDirection::Horizontal) {
      float top = y - ch / 2;
      float bottom = top + (size + 1) * ch;
      if (split.top == 0) top = top_edge;
      if (split.top + split.size >= inputs.terminal_size.rows) bottom = bottom_edge;
      screen_line::filled_rectangle(targets.layer0, 2, targets.frame, x + cw / 2, top, thickness,
                                    bottom - top, color);
      item.width = px(cw);
      item.height = px(size * ch);
    } else {
      float left = x - cw / 2;
      float right = left + (size + 1) * cw;
      if (split.left == 0) left = left_edge;
      if (split.left + split.size >= inputs.terminal_size.cols) right = right_edge;
      screen_line::filled_rectangle(targets.layer0, 2, targets.frame, left, y + ch / 2, right - left,
                                    thickness, color);
      item.width = px(size * cw);
      item.height = px(ch);
    }
    if (targets.ui_items) targets.ui_items->push_back(item);
  }
  return {};
}

}  // namespace gui::term_window
