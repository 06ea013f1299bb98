// libFuzzer target for font files, which are outside input: every face of the
// bytes is parsed, then each parsed face is opened again, sized, measured and
// asked for its coverage, palettes and an outline. Failures are fine; crashes,
// leaks and undefined behaviour are not.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "font/parse/font-parsing.h"
#include "font/raster/face.h"
#include "font/raster/library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
  std::vector<font::ParsedFont> fonts;
  (void)font::parse_and_collect_font_info(font::MemorySource{"fuzz input", bytes}, fonts,
                                          font::FontConfigOrigin{});
  auto library = font::raster::Library::create();
  if (!library) return 0;
  font::RangeSet wanted;
  wanted.add_range(0, 0x110000);
  for (const font::ParsedFont& parsed : fonts) {
    (void)parsed.coverage_intersection(wanted);
    auto face = library->face_from_locator(parsed.handle);
    if (!face) continue;
    (void)face->set_font_size(12.0, 96);
    (void)face->set_font_size(7.5, 72);
    (void)face->get_palette_data();
    (void)face->select_palette(0);
    (void)face->load_glyph_outline(1, FT_LOAD_NO_SCALE);
  }
  return 0;
}
