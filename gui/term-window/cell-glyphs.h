#pragma once

// The glyphs of a cell's text, shaped with the window's default font and
// placed in the frame renderer's atlas, cached by text. A full atlas fails
// the lookup with an error that `is_atlas_full` recognises; the frame then
// empties or grows the atlas, calls `clear`, and paints again.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "errors/error.h"
#include "font/loaded/loaded-font.h"
#include "gui/term-window/frame-renderer.h"

namespace gui::term_window {

struct PlacedGlyph {
  window::bitmaps::Sprite sprite;
  // From the cell's left edge and from the baseline (up is positive).
  float x = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  bool has_color = false;
};

errors::Error atlas_full_error();
bool is_atlas_full(const errors::Error& error);

class CellGlyphs {
 public:
  explicit CellGlyphs(std::shared_ptr<font::loaded::LoadedFont> font) : font_(std::move(font)) {}

  // Errors: a full atlas, a shaping error (a ClearShapeCache among them).
  errors::Result<const std::vector<PlacedGlyph>*> lookup(std::string_view text,
                                                        window::bitmaps::Atlas& atlas);
  void clear() { cache_.clear(); }

 private:
  std::shared_ptr<font::loaded::LoadedFont> font_;
  std::unordered_map<std::string, std::vector<PlacedGlyph>> cache_;
};

}  // namespace gui::term_window
