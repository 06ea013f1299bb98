// The window border: a rectangle along each side with a configured
// `window_frame` width, in that side's configured colour or else the
// border's own (transparent without one from the window layer).

#include "gui/cell-colors/linear-color.h"
#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

render::RenderResult<void> paint_window_borders(const PaintInputs& inputs, PassTargets& targets) {
  const geometry::WindowBorder& b = inputs.border;
  if (b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0) return {};
  const auto pw = static_cast<float>(inputs.pixel_width);
  const auto ph = static_cast<float>(inputs.pixel_height);
  const auto color_of = [&](const std::optional<config::RgbaColor>* configured) {
    return configured && *configured ? cell_colors::to_linear((*configured)->color) : b.color;
  };
  const config::WindowFrameConfig* frame = inputs.window_frame;
  const auto side = [&](std::uint32_t width, float x, float y, float w, float h,
                        const std::optional<config::RgbaColor> config::WindowFrameConfig::*field) {
    if (width == 0) return;
    screen_line::filled_rectangle(targets.layer0, 1, targets.frame, x, y, w, h,
                                  color_of(frame ? &(frame->*field) : nullptr));
  };
  using W = config::WindowFrameConfig;
  side(b.top, 0, 0, pw, static_cast<float>(b.top), &W::border_top_color);
  side(b.left, 0, 0, static_cast<float>(b.left), ph, &W::border_left_color);
  side(b.bottom, 0, ph - static_cast<float>(b.bottom), pw, static_cast<float>(b.bottom),
       &W::border_bottom_color);
  side(b.right, pw - static_cast<float>(b.right), 0, static_cast<float>(b.right), ph,
       &W::border_right_color);
  return {};
}

}  // namespace gui::term_window
