#pragma once

// The visual that the program's windows use: a TrueColor visual of depth 32
// when the server has one (so that windows can be translucent), else of
// depth 24, with at least 8 bits per colour.

#include <xcb/xcb.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "errors/error.h"

namespace window::x11 {

struct DepthVisuals {
  std::uint8_t depth = 0;
  std::vector<xcb_visualtype_t> visuals;
};

struct VisualChoice {
  std::uint8_t depth = 0;
  xcb_visualtype_t visual{};
};

// The allowed depths of a screen with their visuals, in the server's order.
std::vector<DepthVisuals> screen_depths(const xcb_screen_t& screen);

// Among the depths 24 and 32, every TrueColor visual with 8 or more bits per
// RGB value; the deepest wins, and among equal depths the server's first.
// Fails with "no suitable visuals of depth 24 or 32 are available".
errors::Result<VisualChoice> choose_visual(std::span<const DepthVisuals> depths);

// "picked depth 32 visual id:0x21, class:TrueColor, ..." for the trace log.
std::string visual_log_text(const VisualChoice& choice);

}  // namespace window::x11
