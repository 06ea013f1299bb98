#pragma once

// Golden images for the built-in glyph tests: sheets of white-on-transparent
// bitmaps shown over a dark background, written as PNG for a person to look
// at and compared with the PNG kept beside the tests.
//
// TONDREL_UPDATE_GOLDENS=1 rewrites the kept PNGs from the current drawing;
// look at them before committing.

#include <string>
#include <vector>

#include "window/bitmaps/image.h"

namespace gui::custom_glyph::test {

// Cells laid out row by row in slots of the largest cell's size, `columns` to a row, with `gap`
// pixels of frame colour between them. Coverage c becomes white over the
// background: what a person sees.
window::bitmaps::Image compose_sheet(const std::vector<window::bitmaps::Image>& cells,
                                     std::size_t columns, std::size_t gap);

// Places the coverage of cells side by side without gaps, keeping the raw
// white premultiplied pixels.
window::bitmaps::Image tile(const std::vector<window::bitmaps::Image>& cells, std::size_t columns);

// Each pixel an n x n block: easier on the eye than 8 x 16 cells.
window::bitmaps::Image enlarge(const window::bitmaps::Image& image, std::size_t factor);

// Empty on success, else why not.
std::string write_png(const window::bitmaps::Image& image, const std::string& path);

// Writes the sheet (and an enlarged copy) into the build tree, then compares
// it with golden/<name>.png: every channel within `tolerance`, allowing at
// most one pixel in a thousand beyond it. Empty when they match, else what
// differs.
std::string check_golden(const window::bitmaps::Image& sheet, const std::string& name,
                         int tolerance = 8);

}  // namespace gui::custom_glyph::test
