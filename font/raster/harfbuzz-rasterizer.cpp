// The HarfBuzz rasterizer, where the HarfBuzz of the build can paint.

#include "font/raster/harfbuzz-rasterizer.h"

#include <hb.h>

namespace font::raster {

errors::Result<std::unique_ptr<FontRasterizer>> new_harfbuzz_rasterizer(const ParsedFont&) {
  return errors::failf(
      "the HarfBuzz rasterizer is not available: it draws through HarfBuzz's paint interface, "
      "which needs HarfBuzz 7.0 or later, and this program was built with HarfBuzz {}",
      HB_VERSION_STRING);
}

}  // namespace font::raster
