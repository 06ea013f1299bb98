// Padding, alignment, border and tab bar height.

#include "gui/geometry/placement.h"

#include <cmath>

#include "gui/render/saturating-cast.h"

namespace gui::geometry {
namespace {

using config::Dimension;
using config::DimensionContext;
using render::saturating_cast;

// Floors towards minus infinity and keeps the sign, so 13.33 gives 13 and -5 stays -5. Callers
// that need an unsigned count saturate the result themselves.
float floor_px(const Dimension& d, const DimensionContext& context) {
  return std::floor(d.evaluate_as_pixels(context));
}

}  // namespace

// The returned function holds a reference, so `fonts` must outlive it. The title font is looked up
// on each call, so a loading error appears only when the height is asked for.
TitleCellHeight title_cell_height_of(font::loaded::FontConfiguration& fonts) {
  return [&fonts]() -> errors::Result<double> {
    auto font = fonts.title_font();
    if (!font) return std::unexpected(std::move(font.error()));
    return (*font)->metrics().cell_height;
  };
}

errors::Result<float> tab_bar_pixel_height(const config::Config& config,
                                           const TitleCellHeight& title_cell_height,
                                           std::int32_t cell_height) {
  // Returns before the title font is asked for, so a font that fails to load cannot affect the
  // plain tab bar.
  if (!config.use_fancy_tab_bar) return static_cast<float>(cell_height);
  auto height = title_cell_height();
  if (!height) return std::unexpected(std::move(height.error()));
  // Rounded up to whole pixels: a title cell of 17 gives 29.75 and so 30.
  return std::ceil(static_cast<float>(*height) * 1.75f);
}

std::pair<float, float> padding_left_top(const WindowSizes& sizes, const config::Config& config,
                                         const TitleCellHeight& title_cell_height) {
  // Percent paddings are taken of the terminal area, not of the window, unlike the border widths
  // in compute_os_border.
  const DimensionContext h{sizes.dpi, sizes.terminal_pixel_width,
                           static_cast<float>(sizes.cell_width)};
  const DimensionContext v{sizes.dpi, sizes.terminal_pixel_height,
                           static_cast<float>(sizes.cell_height)};
  const config::WindowPadding& padding = config.window_padding;

  const float left = floor_px(padding.left, h);
  const float top = floor_px(padding.top, v);
  const float bottom = floor_px(padding.bottom, v);
  // A zero right padding leaves room for the scroll bar when it shows.
  const float right = (padding.right.amount == 0.0f && sizes.show_scroll_bar)
                          ? static_cast<float>(sizes.cell_width)
                          : floor_px(padding.right, h);

  float tab_bar = 0;
  if (sizes.show_tab_bar) {
    tab_bar = tab_bar_pixel_height(config, title_cell_height, sizes.cell_height).value_or(0.0f);
  }

  // What the window has left after the content and its padding. With a 660 px window, 640 px of
  // cells and no padding this is 20, or 12 once an 8 px scroll bar cell is reserved. It goes
  // negative when the window is too small, and is not clamped.
  const float extra_x = sizes.pixel_width - sizes.terminal_pixel_width - left - right;
  const float extra_y = sizes.pixel_height - sizes.terminal_pixel_height - top - bottom - tab_bar;

  using H = config::HorizontalWindowContentAlignment;
  using V = config::VerticalWindowContentAlignment;
  float x_share = 0;
  // Left leaves the spare pixels on the right, so the right padding and the scroll bar matter only
  // for the other two. With Right the left padding cancels out: left + extra_x is the window less
  // the terminal and the right padding.
  switch (config.window_content_alignment.horizontal) {
    case H::Left: break;
    case H::Center: x_share = std::round(extra_x * 0.5f); break;
    case H::Right: x_share = extra_x; break;
  }
  float y_share = 0;
  switch (config.window_content_alignment.vertical) {
    case V::Top: break;
    case V::Center: y_share = std::round(extra_y * 0.5f); break;
    case V::Bottom: y_share = extra_y; break;
  }
  return {left + x_share, top + y_share};
}

WindowBorder compute_os_border(const std::optional<WindowBorder>& layer_border,
                               const config::Config& config, float pixel_width,
                               float pixel_height, float dpi, std::int32_t cell_width,
                               std::int32_t cell_height) {
  // Without a layer border this starts from zero widths. The colour is the layer's throughout; the
  // configuration adds only widths.
  WindowBorder border = layer_border.value_or(WindowBorder{});
  const DimensionContext h{dpi, pixel_width, static_cast<float>(cell_width)};
  const DimensionContext v{dpi, pixel_height, static_cast<float>(cell_height)};
  const config::WindowFrameConfig& frame = config.window_frame;
  auto px = [](const Dimension& d, const DimensionContext& c) {
    // A negative configured width saturates to 0, so it adds nothing and cannot eat into the
    // layer's own border.
    return saturating_cast<std::uint32_t>(floor_px(d, c));
  };
  border.left += px(frame.border_left_width, h);
  border.right += px(frame.border_right_width, h);
  border.top += px(frame.border_top_height, v);
  border.bottom += px(frame.border_bottom_height, v);
  return border;
}

}  // namespace gui::geometry
