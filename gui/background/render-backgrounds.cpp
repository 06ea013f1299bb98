/*
 * Walks the layers in list order; for each it takes the render layer at the current z-index, asks
 * the glyph cache for the image's present frame and emits one textured quad per tile. The z-index
 * moves on only after a layer that counts as drawn, and the first error ends the whole pass.
 */
#include "gui/background/render-backgrounds.h"

#include <algorithm>
#include <cmath>

#include "gui/background/background-tiles.h"

namespace gui::background {
namespace {

// NaN gives the default, then the range the shader can use.
float clamped(float value, float fallback, float low, float high) {
  // std::clamp would hand NaN through, as its comparisons with NaN are false.
  if (std::isnan(value)) value = fallback;
  return std::clamp(value, low, high);
}

render::RenderResult<bool> render_layer(const LoadedBackgroundLayer& layer, std::int8_t zindex,
                                        const BackgroundFrame& frame, render_state::RenderState& state,
                                        repaint::NextFrameDeadline* next_frame) {
  auto found = state.layer_for_zindex(zindex);
  if (!found) return std::unexpected(render::RenderError(std::move(found.error())));
  render::MappedLayer mapped = (*found)->map_quads();
  auto cached = state.glyph_cache().cached_image(layer.source, std::nullopt, frame.image_scale);
  if (!cached) return std::unexpected(std::move(cached.error()));
  // Has to come before the return below: an image still decoding draws nothing now, and its due
  // time must reach the deadline all the same.
  if (next_frame) next_frame->lower_to(cached->next_due);
  if (!cached->loaded) return false;

  const window::bitmaps::Sprite& sprite = cached->sprite;
  const window::bitmaps::TextureRect tex = sprite.texture_coords();
  const config::BackgroundLayer& def = layer.def;
  const color::LinearRgba& bg = frame.background;
  const float opacity = clamped(def.opacity, 1.0f, 0.0f, 1.0f);
  // The layer's opacity multiplies the window's alpha: 0.5 with 0.8 gives 0.4.
  const render::LinearColor tint{bg.r, bg.g, bg.b, opacity * bg.a};
  const render::HsvTransform hsv{clamped(def.hsb.hue, 1.0f, 0.0f, 1e6f),
                                 clamped(def.hsb.saturation, 1.0f, 0.0f, 1e6f),
                                 clamped(def.hsb.brightness, 1.0f, 0.0f, 1e6f)};
  // Filled by position with plain floats, so the order must match TileInputs; swapped values would
  // still compile.
  const TileInputs in{static_cast<float>(frame.pixel_width),
                      static_cast<float>(frame.pixel_height),
                      frame.dpi,
                      static_cast<float>(frame.metrics.cell_size.width),
                      static_cast<float>(frame.metrics.cell_size.height),
                      static_cast<float>(sprite.coords.width),
                      static_cast<float>(sprite.coords.height),
                      frame.top};
  const float left = tex.x, right = tex.x + tex.width, top = tex.y, bottom = tex.y + tex.height;
  return for_each_tile(def, in, [&](const Tile& t) {
    render::Quad quad = mapped.allocate(0);
    quad.set_position(t.left, t.top, t.right, t.bottom);
    // Mirroring swaps the texture edges and leaves the quad's corners where they are.
    quad.set_texture(t.flip_x ? right : left, t.flip_x ? left : right, t.flip_y ? bottom : top,
                     t.flip_y ? top : bottom);
    quad.set_colors(tint, tint, 0);
    quad.set_hsv(hsv);
    quad.set_has_color(render::kIsBgImage);
  });
}

}  // namespace

render::RenderResult<bool> render_backgrounds(const BackgroundFrame& frame, render_state::RenderState& state,
                                              repaint::NextFrameDeadline* next_frame) {
  if (!frame.layers) return false;
  std::int8_t zindex = -127;
  bool loaded_any = false;
  for (const LoadedBackgroundLayer& layer : *frame.layers) {
    auto drawn = render_layer(layer, zindex, frame, state, next_frame);
    if (!drawn) return drawn;
    if (*drawn) {
      loaded_any = true;
      // Stops at 127 so that the 8-bit index cannot overflow; the 255th drawn layer gets 127 and
      // later ones share it.
      if (zindex < 127) ++zindex;
    }
  }
  return loaded_any;
}

}  // namespace gui::background
