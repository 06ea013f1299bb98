#pragma once

// Where one background layer's image is drawn: its size (Contain, Cover or
// a length), its alignment and offsets, the tiles that repeat or mirror it
// across the window, and how it moves when the view scrolls (Fixed, Scroll,
// Parallax). Positions are window pixels from the window's centre, y down.
// A repeat step of zero or less gives a single tile in that direction, and
// an image of zero width or height draws nothing.

#include <cstdint>
#include <functional>

#include "config/background/background.h"

namespace gui::background {

struct TileInputs {
  float window_width = 0;
  float window_height = 0;
  float dpi = 96;
  float cell_width = 0;
  float cell_height = 0;
  float image_width = 0;   // of the sprite
  float image_height = 0;
  float top = 0;  // the stable row at the top of the active pane's view
};

struct Tile {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  bool flip_x = false;
  bool flip_y = false;
  friend bool operator==(const Tile&, const Tile&) = default;
};

// Calls `tile` for every tile, row by row; whether the layer counts as drawn.
bool for_each_tile(const config::BackgroundLayer& layer, const TileInputs& in,
                   const std::function<void(const Tile&)>& tile);

}  // namespace gui::background
