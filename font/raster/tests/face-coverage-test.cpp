// Coverage read from character maps, against fontconfig's character sets,
// and the symbol map's mirror of U+F0xx at U+00xx.

#include <gtest/gtest.h>

#include "font/raster/face.h"
#include "font/tests/font-test-support.h"

namespace font::raster {
namespace {

// fontconfig leaves out C0 controls whose glyphs are blank, so those are not
// compared; everything from U+0020 on must agree code point for code point.
TEST(FaceCoverageTest, CoverageEqualsFontconfigCharset) {
  struct Case {
    std::filesystem::path path;
    std::uint32_t index;
  };
  const Case cases[] = {
      {test_fonts::jetbrains_mono("Regular"), 0},
      {test_fonts::kRobotoRegular, 0},
      {test_fonts::kTerminus, 0},
      {test_fonts::kNotoColorEmoji, 0},
      {test_fonts::kNotoSansCjk, 3},
      {test_fonts::pure_nerd_font(), 0},
  };
  for (const Case& c : cases) {
    auto face = test_fonts::open_face(c.path, c.index);
    ASSERT_TRUE(face.has_value()) << face.error().to_string();
    RangeSet coverage = face->compute_coverage();
    coverage.remove_range(0, 0x20);
    RangeSet expected = test_fonts::fc_query_charset(c.path, c.index);
    expected.remove_range(0, 0x20);
    ASSERT_FALSE(expected.is_empty()) << c.path;
    EXPECT_EQ(coverage.ranges(), expected.ranges())
        << c.path << "\nours:       " << coverage.difference(expected).to_string()
        << "\nfontconfig: " << expected.difference(coverage).to_string();
  }
}

TEST(FaceCoverageTest, SymbolFontsAlsoCoverTheLowCodes) {
  auto face = test_fonts::open_face(test_fonts::generated("symbol-cmap.ttf"));
  ASSERT_TRUE(face.has_value()) << face.error().to_string();
  const RangeSet coverage = face->compute_coverage();
  EXPECT_EQ(coverage.to_string(), "[0x41, 0x43) [0xf041, 0xf043)");
  EXPECT_EQ(face->get()->charmap->encoding, FT_ENCODING_MS_SYMBOL);
}

TEST(FaceCoverageTest, KnownCoverageIsTakenAsItIs) {
  RangeSet known;
  known.add_range(0x30, 0x3A);
  auto library = Library::create();
  ASSERT_TRUE(library.has_value());
  auto face = library->face_from_locator(
      {.source = OnDiskSource{test_fonts::jetbrains_mono("Regular")},
       .index = 0,
       .variation = 0,
       .origin = FontConfigOrigin{},
       .coverage = known});
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(face->compute_coverage().ranges(), known.ranges());
}

TEST(FaceCoverageTest, FaceWithoutCharacterMapCoversNothing) {
  auto face = test_fonts::open_face(test_fonts::generated("no-cmap.ttf"));
  ASSERT_TRUE(face.has_value()) << face.error().to_string();
  EXPECT_TRUE(face->compute_coverage().is_empty());
}

}  // namespace
}  // namespace font::raster
