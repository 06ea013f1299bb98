// The advance-remembering sub-font: the same advances as its FreeType parent
// with and without hinting, forgotten when the size changes, asked of the
// parent once per glyph, and the same shaping result.

#include <gtest/gtest.h>

#include <hb-ft.h>

#include <vector>

#include "font/shape/advance-cache.h"
#include "font/tests/font-test-support.h"

namespace font::shape {
namespace {

// Compares CachedAdvances with the FreeType-backed parent font it is created from, both glyph by
// glyph and through whole shaping runs. The helper shaped reduces a run to glyph ids and
// horizontal advances in a Positions, so that two runs can be compared directly. The misses
// counter shows whether an answer was remembered or fetched from the parent. Each size change
// follows one order: the face first, then hb_ft_font_changed on the parent, then parent_changed on
// the cache.
struct Positions {
  std::vector<hb_codepoint_t> glyphs;
  std::vector<hb_position_t> advances;
};

// Shapes the whole text with no extra features; direction, script and language are guessed from
// the text, so the parent and the cached font get identical input.
Positions shaped(hb_font_t* font, std::string_view text) {
  BufferPtr buffer(hb_buffer_create());
  hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, -1);
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(font, buffer.get(), nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  Positions out;
  for (unsigned i = 0; i < count; ++i) {
    out.glyphs.push_back(infos[i].codepoint);
    out.advances.push_back(positions[i].x_advance);
  }
  return out;
}

TEST(CachedAdvancesTest, AnswersAsTheParentDoesAtEverySize) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    int load_flags;
  };
  // Load flags decide whether advances are rounded by hinting, so the same file appears with and
  // without it; the CFF case goes through another FreeType driver than TrueType.
  const Case cases[] = {
      {"hinted TrueType", test_fonts::jetbrains_mono("Regular"), FT_LOAD_DEFAULT},
      {"unhinted TrueType", test_fonts::jetbrains_mono("Regular"), FT_LOAD_NO_HINTING},
      {"light hinting", test_fonts::kRobotoRegular, FT_LOAD_TARGET_LIGHT},
      {"CFF", test_fonts::kNotoSansCjk, FT_LOAD_DEFAULT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto face = test_fonts::open_face(c.path);
    ASSERT_TRUE(face.has_value()) << face.error().to_string();
    ASSERT_TRUE(face->set_font_size(12, 96).has_value());
    FontPtr parent(hb_ft_font_create_referenced(face->get()));
    hb_ft_font_set_load_flags(parent.get(), c.load_flags);
    auto cached = CachedAdvances::create(parent.get());
    ASSERT_TRUE(cached.has_value()) << cached.error().to_string();
    cached->parent_changed();

    const auto glyph_count = static_cast<hb_codepoint_t>(face->get()->num_glyphs);
    // These come to 16, about 23.3 and 24 pixels per em. The last one changes only the dpi
    // relative to the first, so a cache that noticed just the point size would fail here.
    for (const auto& [points, dpi] : {std::pair{12.0, 96u}, {17.5, 96u}, {12.0, 144u}}) {
      ASSERT_TRUE(face->set_font_size(points, dpi).has_value());
      hb_ft_font_changed(parent.get());
      // Must come after the parent has taken over the new face size; otherwise the advances
      // remembered at the previous size would answer the comparisons below.
      cached->parent_changed();
      // Twice, so that the second round is answered from the pages.
      for (int round = 0; round < 2; ++round) {
        // Steps of 7 sample ids 0, 7, 14 up to 595, which is at most 86 glyphs per round; the
        // minimum keeps the ids inside fonts with fewer than 600 glyphs.
        for (hb_codepoint_t glyph = 0; glyph < std::min<hb_codepoint_t>(glyph_count, 600);
             glyph += 7) {
          ASSERT_EQ(hb_font_get_glyph_h_advance(cached->get(), glyph),
                    hb_font_get_glyph_h_advance(parent.get(), glyph))
              << "glyph " << glyph << " at " << points << " pt, " << dpi << " dpi";
        }
      }
    }
  }
}

TEST(CachedAdvancesTest, ShapesAsTheParentAndAsksItOncePerGlyph) {
  auto face = test_fonts::open_face(test_fonts::jetbrains_mono("Regular"));
  ASSERT_TRUE(face.has_value()) << face.error().to_string();
  ASSERT_TRUE(face->set_font_size(12, 96).has_value());
  FontPtr parent(hb_ft_font_create_referenced(face->get()));
  hb_ft_font_set_load_flags(parent.get(), FT_LOAD_DEFAULT);
  auto cached = CachedAdvances::create(parent.get());
  ASSERT_TRUE(cached.has_value()) << cached.error().to_string();
  cached->parent_changed();

  // Ligatures and contextual alternates give glyphs no character maps to.
  const std::string_view text = "if (x -> y != z && a >= b) { return foo::bar(x); } // => ok";
  const Positions expected = shaped(parent.get(), text);
  ASSERT_FALSE(expected.glyphs.empty());

  const Positions first = shaped(cached->get(), text);
  EXPECT_EQ(first.glyphs, expected.glyphs);
  EXPECT_EQ(first.advances, expected.advances);
  // The counter has to move on the first run, or the equality after the second run would prove
  // nothing.
  const std::size_t misses = cached->misses();
  EXPECT_GT(misses, 0u);

  const Positions second = shaped(cached->get(), text);
  EXPECT_EQ(second.glyphs, expected.glyphs);
  EXPECT_EQ(second.advances, expected.advances);
  // An unchanged count means that every advance of the second run came from memory.
  EXPECT_EQ(cached->misses(), misses);

  // A new size forgets what was remembered.
  ASSERT_TRUE(face->set_font_size(24, 96).has_value());
  hb_ft_font_changed(parent.get());
  cached->parent_changed();
  const Positions larger = shaped(cached->get(), text);
  EXPECT_EQ(larger.advances, shaped(parent.get(), text).advances);
  // The counter keeps its earlier total across parent_changed, so a higher value shows that the
  // parent was asked again at the new size.
  EXPECT_GT(cached->misses(), misses);
}

TEST(CachedAdvancesTest, GlyphIdsBeyondSixteenBitsAreAskedEveryTime) {
  auto face = test_fonts::open_face(test_fonts::jetbrains_mono("Regular"));
  ASSERT_TRUE(face.has_value()) << face.error().to_string();
  ASSERT_TRUE(face->set_font_size(12, 96).has_value());
  FontPtr parent(hb_ft_font_create_referenced(face->get()));
  auto cached = CachedAdvances::create(parent.get());
  ASSERT_TRUE(cached.has_value()) << cached.error().to_string();
  cached->parent_changed();
  // 0x10000 is the first id that needs more than 16 bits and 0xFFFFFFFF the largest a codepoint
  // can hold. An id cut to 16 bits would be answered as glyph 0 or 0xFFFF.
  for (const hb_codepoint_t glyph : {0x10000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(hb_font_get_glyph_h_advance(cached->get(), glyph),
              hb_font_get_glyph_h_advance(parent.get(), glyph));
  }
  const std::size_t misses = cached->misses();
  EXPECT_EQ(hb_font_get_glyph_h_advance(cached->get(), 0x10000u),
            hb_font_get_glyph_h_advance(parent.get(), 0x10000u));
  // 0x10000 was already asked in the loop, so one more miss shows that its answer was not kept.
  // The direct call to the parent does not count.
  EXPECT_EQ(cached->misses(), misses + 1);
}

}  // namespace
}  // namespace font::shape
