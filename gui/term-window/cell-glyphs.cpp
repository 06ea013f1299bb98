/*
 * Turns a cell's text into sprites placed relative to the cell, shaping and rasterizing it on the
 * first request and answering from the cache afterwards. Cached sprites belong to the atlas they
 * were allocated in, so the cache must be cleared whenever that atlas is replaced. A failed lookup
 * stores nothing, and the text is shaped again next time.
 */
#include "gui/term-window/cell-glyphs.h"

#include "window/bitmaps/image.h"

namespace gui::term_window {

namespace {
constexpr std::string_view kAtlasFull = "out of texture space";
}

errors::Error atlas_full_error() { return errors::Error(std::string(kAtlasFull)); }

bool is_atlas_full(const errors::Error& error) { return error.root_message() == kAtlasFull; }

errors::Result<const std::vector<PlacedGlyph>*> CellGlyphs::lookup(
    std::string_view text, window::bitmaps::Atlas& atlas) {
  if (auto it = cache_.find(std::string(text)); it != cache_.end()) return &it->second;

  auto infos = font_->shape(text, {}, {}, std::nullopt, bidi::Direction::LeftToRight,
                            std::nullopt, nullptr);
  if (!infos) return std::unexpected(std::move(infos.error()));
  std::vector<PlacedGlyph> placed;
  double pen = 0;
  for (const auto& info : *infos) {
    auto raster = font_->rasterize_glyph(info.glyph_pos, info.font_idx);
    if (!raster) return std::unexpected(std::move(raster.error()));
    // A glyph without pixels, such as a blank, needs no sprite but still moves the pen below.
    if (raster->width > 0 && raster->height > 0) {
      auto image = window::bitmaps::Image::with_rgba32(raster->width, raster->height,
                                                       raster->width * 4, raster->data);
      auto sprite = atlas.allocate(image);
      if (!sprite) return std::unexpected(atlas_full_error());
      PlacedGlyph g;
      g.sprite = std::move(*sprite);
      g.x = static_cast<float>(pen + info.x_offset + raster->bearing_x);
      g.top = static_cast<float>(raster->bearing_y + info.y_offset);
      g.width = static_cast<float>(raster->width);
      g.height = static_cast<float>(raster->height);
      g.has_color = raster->has_color;
      placed.push_back(std::move(g));
    }
    pen += info.x_advance;
  }
  auto [it, _] = cache_.emplace(std::string(text), std::move(placed));
  // Map elements do not move when others are added, so the pointer holds until `clear` or the end
  // of this object.
  return &it->second;
}

}  // namespace gui::term_window
