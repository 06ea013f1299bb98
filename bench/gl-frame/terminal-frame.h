#pragma once

// The quads of one frame of an 80x24 terminal in an 820x583 window, as the
// GUI paints them: the window's and the pane's background filling the whole
// window, then (by the look asked for) a solid background per cell, and a
// glyph of about 10x24 pixels per cell from a few sprites of the atlas.
//
//   auto sprites = TextSprites::place(render_state);
//   paint_frame(mapped_layer, {.cell_backgrounds = false, .glyphs = true, .colour_glyph_every = 0},
//   *sprites);

#include <vector>

#include "errors/error.h"
#include "gui/render/render-layer.h"
#include "gui/render-state/render-state.h"
#include "window/bitmaps/atlas.h"

namespace gl_frame {

inline constexpr int kWindowWidth = 820;
inline constexpr int kWindowHeight = 583;
inline constexpr int kColumns = 80;
inline constexpr int kRows = 24;
inline constexpr int kCellWidth = 10;
inline constexpr int kCellHeight = 24;

struct FrameLook {
  bool cell_backgrounds = false;
  bool glyphs = false;
  // One glyph in this many is a colour glyph; 0 for none.
  int colour_glyph_every = 0;
};

// Coverage masks of a few letter-like shapes and one colour glyph, in the
// state's atlas.
struct TextSprites {
  static errors::Result<TextSprites> place(gui::render_state::RenderState& state);

  std::vector<window::bitmaps::Sprite> letters;
  window::bitmaps::Sprite colour;
};

void paint_frame(gui::render::MappedLayer& layer, const FrameLook& look,
                 const TextSprites& sprites);

}  // namespace gl_frame
