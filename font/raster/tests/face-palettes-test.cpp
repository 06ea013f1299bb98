// Colour palettes: what a font's CPAL table offers and selecting one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/raster/face.h"
#include "font/tests/font-test-support.h"

namespace font::raster {
namespace {

using ::testing::HasSubstr;

TEST(FacePalettesTest, NamedPalettesWithFlagsAndEntryNames) {
  auto face = test_fonts::open_face(test_fonts::generated("colr1.ttf"));
  ASSERT_TRUE(face.has_value());
  auto info = face->get_palette_data();
  ASSERT_TRUE(info.has_value()) << info.error().to_string();
  // Entry names belong to the colour positions, which the palettes of a font share, so both
  // palettes list the same two.
  EXPECT_EQ(info->to_string(),
            "PaletteInfo { num_palettes: 2, palettes: ["
            "Palette { name: \"Daylight\", flags: 1, entry_names: [\"Ink\", \"Paper\"] }, "
            "Palette { name: \"Night\", flags: 2, entry_names: [\"Ink\", \"Paper\"] }] }");
}

TEST(FacePalettesTest, PalettesWithoutNamesAreCountedButNotListed) {
  auto face = test_fonts::open_face(test_fonts::generated("cpal-unnamed.ttf"));
  ASSERT_TRUE(face.has_value());
  auto info = face->get_palette_data();
  ASSERT_TRUE(info.has_value()) << info.error().to_string();
  // The count and the list are independent: here 3 palettes go with an empty list, so the list's
  // size must not serve as the range for select_palette.
  EXPECT_EQ(info->num_palettes, 3u);
  EXPECT_TRUE(info->palettes.empty());
}

TEST(FacePalettesTest, SelectingAPaletteExposesItsColours) {
  auto face = test_fonts::open_face(test_fonts::generated("colr1.ttf"));
  ASSERT_TRUE(face.has_value());
  // No palette is selected on opening; the colours are there only after select_palette has
  // succeeded.
  EXPECT_TRUE(face->selected_palette().empty());
  ASSERT_TRUE(face->select_palette(1).has_value());
  ASSERT_EQ(face->selected_palette().size(), 2u);
  const FT_Color green = face->selected_palette()[0];
  // FT_Color stores blue first, so the fields are put in red, green, blue, alpha order for
  // comparison.
  EXPECT_EQ((std::array{green.red, green.green, green.blue, green.alpha}),
            (std::array<FT_Byte, 4>{0, 255, 0, 255}));

  // With 2 palettes the valid indexes are 0 and 1; the error quotes that count beside the index
  // asked for.
  auto out_of_range = face->select_palette(7);
  ASSERT_FALSE(out_of_range.has_value());
  EXPECT_THAT(out_of_range.error().to_string(),
              HasSubstr("FT_Palette_Select for index=7. Note: FT_Palette_Data { num_palettes: 2"));
}

}  // namespace
}  // namespace font::raster
