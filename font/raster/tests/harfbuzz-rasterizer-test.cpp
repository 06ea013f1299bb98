// Asking for the HarfBuzz rasterizer where HarfBuzz cannot paint.

#include <gtest/gtest.h>

#include <hb.h>

#include "font/raster/harfbuzz-rasterizer.h"
#include "font/tests/font-test-support.h"

namespace font::raster {
namespace {

TEST(HarfbuzzRasterizerTest, SelectionFailsNamingTheHarfbuzzVersion) {
  if (HB_VERSION_ATLEAST(7, 0, 0)) GTEST_SKIP() << "this HarfBuzz can paint";
  auto font = test_fonts::parsed_font(test_fonts::jetbrains_mono("Regular"));
  ASSERT_TRUE(font.has_value());
  auto rasterizer = new_harfbuzz_rasterizer(*font);
  ASSERT_FALSE(rasterizer.has_value());
  EXPECT_EQ(rasterizer.error().to_string(),
            std::string("the HarfBuzz rasterizer is not available: it draws through HarfBuzz's "
                        "paint interface, which needs HarfBuzz 7.0 or later, and this program was "
                        "built with HarfBuzz ") +
                HB_VERSION_STRING);
}

}  // namespace
}  // namespace font::raster
