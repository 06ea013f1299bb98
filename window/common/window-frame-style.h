#pragma once

// How the window draws its own frame where the compositor draws none: the
// title bar's and buttons' colours and the title font, as the GUI hands
// them down from its configuration. Colours are sRGB with straight alpha,
// each channel 0 to 1.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace window {

using FrameColor = std::array<float, 4>;

struct WindowFrameStyle {
  FrameColor inactive_titlebar_bg{0.2f, 0.2f, 0.2f, 1.0f};
  FrameColor active_titlebar_bg{0.2f, 0.2f, 0.2f, 1.0f};
  FrameColor inactive_titlebar_fg{0.8f, 0.8f, 0.8f, 1.0f};
  FrameColor active_titlebar_fg{1.0f, 1.0f, 1.0f, 1.0f};
  FrameColor inactive_titlebar_border_bottom{43.0f / 255.0f, 32.0f / 255.0f, 66.0f / 255.0f, 1.0f};
  FrameColor active_titlebar_border_bottom{43.0f / 255.0f, 32.0f / 255.0f, 66.0f / 255.0f, 1.0f};
  FrameColor button_fg{0.8f, 0.8f, 0.8f, 1.0f};
  FrameColor button_bg{0.2f, 0.2f, 0.2f, 1.0f};
  FrameColor button_hover_fg{1.0f, 1.0f, 1.0f, 1.0f};
  FrameColor button_hover_bg{31.0f / 255.0f, 31.0f / 255.0f, 31.0f / 255.0f, 1.0f};
  // Most preferred first; the font library falls back past them.
  std::vector<std::string> font_families{"Roboto"};
  std::uint16_t font_weight = 700;
  bool font_italic = false;
  double font_size_points = 12.0;

  friend bool operator==(const WindowFrameStyle&, const WindowFrameStyle&) = default;
};

}  // namespace window
