// The HarfBuzz rasterizer. Debian's HarfBuzz (6.0) predates the paint
// interface, so no drawing through HarfBuzz is built; the refusal says which
// of the two reasons holds for the HarfBuzz this program was built with.

#include "font/raster/harfbuzz-rasterizer.h"

#include <hb.h>

namespace font::raster {

errors::Result<std::unique_ptr<FontRasterizer>> new_harfbuzz_rasterizer(const ParsedFont&) {
#if HB_VERSION_ATLEAST(7, 0, 0)
  return errors::failf(
      "the HarfBuzz rasterizer is not available: this program was built with HarfBuzz {}, "
      "which can paint, but without drawing through it; use the FreeType rasterizer",
      HB_VERSION_STRING);
#else
  return errors::failf(
      "the HarfBuzz rasterizer is not available: it draws through HarfBuzz's paint interface, "
      "which needs HarfBuzz 7.0 or later, and this program was built with HarfBuzz {}",
      HB_VERSION_STRING);
#endif
}

}  // namespace font::raster
