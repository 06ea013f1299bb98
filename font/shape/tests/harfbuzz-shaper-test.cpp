// The shaper's fonts and its shaping entry: which font each glyph comes
// from, characters no font has, cells per glyph, load flags, fonts closed
// again when they never help, and the timing record.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <hb-ft.h>

#include "font/log-targets.h"
#include "font/shape/harfbuzz-shaper.h"
#include "font/tests/font-test-support.h"
#include "metrics/capturing-recorder.h"
#include "test-support/capture-logger.h"

namespace font::shape {
namespace {

using ::testing::ElementsAre;

// Shapes short texts with HarfbuzzShaper over real font files and checks which font, glyph,
// cluster and cell count each character ends up with. The helpers form a chain: paths are parsed
// into ParsedFonts, the list is handed to HarfbuzzShaper::create, and shape() runs a text at one
// fixed size and collects both the glyphs and the characters without one. A font's position in the
// path list is the font_idx that the tests expect. Several tests count or search log records in
// the shared CaptureLogger, so they clear it before the step they observe.
std::vector<ParsedFont> fonts_of(std::initializer_list<std::filesystem::path> paths) {
  std::vector<ParsedFont> fonts;
  for (const auto& path : paths) {
    auto font = test_fonts::parsed_font(path);
    // The streamed message is evaluated only when the expectation fails, so error() is not asked
    // of a result that holds a font.
    EXPECT_TRUE(font.has_value()) << font.error().to_string();
    // A font that fails to parse is left out after the failure is recorded, which moves every
    // later font down one index.
    if (font) fonts.push_back(std::move(*font));
  }
  return fonts;
}

std::unique_ptr<HarfbuzzShaper> shaper_of(std::initializer_list<std::filesystem::path> paths,
                                          const raster::FontOptions& options = {}) {
  auto shaper = HarfbuzzShaper::create(fonts_of(paths), options);
  EXPECT_TRUE(shaper.has_value()) << shaper.error().to_string();
  return shaper ? std::move(*shaper) : nullptr;
}

// What one shaping call yields: the glyphs, and the characters that the shaper reported as found
// in no font.
struct Shaped {
  std::vector<GlyphInfo> glyphs;
  std::vector<char32_t> no_glyphs;
};

Shaped shape(HarfbuzzShaper& shaper, std::string_view text,
             std::optional<cell::Presentation> presentation = std::nullopt) {
  Shaped shaped;
  // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels per em. The nullopt after the direction is
  // the byte range, so the whole text is shaped.
  auto glyphs = shaper.shape(text, 12.0, 96, shaped.no_glyphs, presentation,
                             bidi::Direction::LeftToRight, std::nullopt, nullptr);
  EXPECT_TRUE(glyphs.has_value()) << glyphs.error().to_string();
  if (glyphs) shaped.glyphs = std::move(*glyphs);
  return shaped;
}

// (font index, cluster, cells) of each glyph.
std::vector<std::tuple<std::size_t, std::uint32_t, int>> placement(const Shaped& shaped) {
  std::vector<std::tuple<std::size_t, std::uint32_t, int>> out;
  for (const GlyphInfo& g : shaped.glyphs) out.emplace_back(g.font_idx, g.cluster, g.num_cells);
  return out;
}

// Initialised before main by a function that builds the path from literals alone, so it does not
// depend on the initialisation order of other files.
const std::filesystem::path kMono = test_fonts::jetbrains_mono("Regular");

TEST(HarfbuzzShaperTest, TheSelectionMakesTheShaper) {
  raster::FontOptions options;
  const auto fonts = fonts_of({kMono});
  // The cast tells the concrete class behind the returned pointer; a null result would mean that
  // another shaper was made.
  EXPECT_NE(dynamic_cast<HarfbuzzShaper*>(new_shaper(options, fonts).value().get()), nullptr);
  options.font_shaper = FontShaperSelection::Allsorts;
  EXPECT_EQ(new_shaper(options, fonts).error().to_string(),
            "The incomplete Allsorts shaper has been removed");
}

TEST(HarfbuzzShaperTest, GlyphsComeFromTheFirstFontThatHasThem) {
  auto shaper = shaper_of({kMono, test_fonts::kNotoSansCjk});
  const Shaped shaped = shape(*shaper, "a\u4E00b");
  using P = std::tuple<std::size_t, std::uint32_t, int>;
  // Clusters are byte offsets, hence 0, 1 and 4. The ideograph comes from font 1 and takes two
  // cells, and b returns to font 0.
  EXPECT_THAT(placement(shaped), ElementsAre(P{0, 0, 1}, P{1, 1, 2}, P{0, 4, 1}));
  EXPECT_TRUE(shaped.no_glyphs.empty());

  auto face = test_fonts::open_face(test_fonts::kNotoSansCjk);
  ASSERT_TRUE(face.has_value());
  // The expected glyph id is looked up in a face opened separately, so the check does not rely on
  // the shaper's own lookup.
  EXPECT_EQ(shaped.glyphs[1].glyph_pos, FT_Get_Char_Index(face->get(), 0x4E00));
  EXPECT_EQ(shaped.glyphs[1].only_char, U'\u4E00');
  EXPECT_GT(shaped.glyphs[1].x_advance, shaped.glyphs[0].x_advance);
}

// Font 0 lacks both ideographs. As neighbours they must reach font 1 as one run, which is visible
// only in the log: the glyphs would be the same after two separate passes.
TEST(HarfbuzzShaperTest, AdjacentMissingCharactersAreShapedAgainTogether) {
  test_support::CaptureLogger::instance().clear();
  auto shaper = shaper_of({kMono, test_fonts::kNotoSansCjk});
  const Shaped shaped = shape(*shaper, "a\u4E00\u4E01");
  using P = std::tuple<std::size_t, std::uint32_t, int>;
  EXPECT_THAT(placement(shaped), ElementsAre(P{0, 0, 1}, P{1, 1, 2}, P{1, 4, 2}));
  std::size_t passes_with_cjk = 0;
  for (const auto& record :
       test_support::CaptureLogger::instance().records_for(kHarfbuzzShaperLogTarget)) {
    // Adds 1 for a match and 0 otherwise. The space after the 1 keeps an index such as 10 from
    // matching.
    passes_with_cjk += record.message.starts_with("shaped font_idx=1 ");
  }
  EXPECT_EQ(passes_with_cjk, 1u);
}

TEST(HarfbuzzShaperTest, CharactersNoFontHasAreReportedAndDrawnMissing) {
  auto shaper = shaper_of({kMono});
  const Shaped shaped = shape(*shaper, "\u4E00");
  ASSERT_EQ(shaped.glyphs.size(), 1u);
  // Glyph 0 is the font's missing-glyph shape. It is taken from the first font, yet keeps the two
  // cells of the character it stands for, so the text after it stays aligned.
  EXPECT_EQ(shaped.glyphs[0].font_idx, 0u);
  EXPECT_EQ(shaped.glyphs[0].glyph_pos, 0u);
  EXPECT_EQ(shaped.glyphs[0].num_cells, 2);
  EXPECT_THAT(shaped.no_glyphs, ElementsAre(U'\u4E00'));
}

TEST(HarfbuzzShaperTest, AnEmojiPresentationNoFontHasFallsBackToText) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  auto shaper = shaper_of({kMono});
  const Shaped shaped = shape(*shaper, "a", cell::Presentation::Emoji);
  // The letter is reported as missing because no font offers it as emoji, although the retry
  // without a presentation then finds a real glyph for it.
  EXPECT_THAT(shaped.no_glyphs, ElementsAre(U'a'));
  ASSERT_EQ(shaped.glyphs.size(), 1u);
  EXPECT_NE(shaped.glyphs[0].glyph_pos, 0u);
  EXPECT_THAT(logger.records_for(kHarfbuzzShaperLogTarget),
              testing::Contains(
                  testing::Field(&test_support::LogRecord::message,
                                 "Ran out of fallback options, retry shape with no presentation")));
}

TEST(HarfbuzzShaperTest, SpacesAndSingleCharacters) {
  auto shaper = shaper_of({kMono});
  // The no-break space is two bytes in UTF-8, so x starts at byte 3. It keeps its own only_char
  // and does not count as is_space.
  const Shaped shaped = shape(*shaper, " \u00A0x");
  ASSERT_EQ(shaped.glyphs.size(), 3u);
  EXPECT_TRUE(shaped.glyphs[0].is_space);
  EXPECT_FALSE(shaped.glyphs[1].is_space);
  EXPECT_EQ(shaped.glyphs[1].only_char, U'\u00A0');
  EXPECT_EQ(shaped.glyphs[2].only_char, U'x');
  EXPECT_EQ(shaped.glyphs[2].cluster, 3u);
}

TEST(HarfbuzzShaperTest, AFallbackFontThatNeverHelpsIsClosedAgain) {
  auto shaper = shaper_of({kMono, test_fonts::kRobotoRegular, test_fonts::kNotoSansCjk});
  // Font 0 and Roboto both lack the ideograph, so the search passes through font 1 and ends at
  // font 2.
  shape(*shaper, "\u4E00");
  EXPECT_TRUE(shaper->is_loaded(0)) << "the primary font stays, having helped or not";
  EXPECT_FALSE(shaper->is_loaded(1));
  EXPECT_TRUE(shaper->is_loaded(2));
  // The a needs only font 0; the ideograph needs font 2 again, which must still be open, while
  // font 1 must not be left open.
  shape(*shaper, "a\u4E00");
  EXPECT_FALSE(shaper->is_loaded(1));
  EXPECT_TRUE(shaper->is_loaded(2)) << "once it has helped, a font stays";
}

// A fallback font that lacks a run's text is closed after the run: opened
// again for the next, it is sized as before without measuring every ASCII
// glyph again.
TEST(HarfbuzzShaperTest, AFontOpenedAgainIsNotMeasuredAgain) {
  const std::filesystem::path bold = test_fonts::jetbrains_mono("Bold");
  auto shaper = shaper_of({kMono, bold, test_fonts::kNotoSansCjk});
  // Counts the size computations logged since the previous call: take() hands the records over and
  // leaves the log empty, so each count covers just the step before it.
  const auto measurements = [] {
    std::size_t count = 0;
    for (const auto& record : test_support::CaptureLogger::instance().take()) {
      count += record.target == kFtwrapLogTarget && record.message.starts_with("set_char_size computing");
    }
    return count;
  };
  test_support::CaptureLogger::instance().clear();
  shape(*shaper, "\u4E00");
  EXPECT_EQ(measurements(), 3u) << "each font once";
  for (std::string_view text : {"\u4E8C", "\u4E09\u56DB"}) {
    // Font 1 must be closed at this point, or the next run would not open it again and the zero
    // count below would prove nothing.
    EXPECT_FALSE(shaper->is_loaded(1));
    const Shaped shaped = shape(*shaper, text);
    ASSERT_FALSE(shaped.glyphs.empty());
    EXPECT_EQ(shaped.glyphs[0].font_idx, 2u);
    EXPECT_NE(shaped.glyphs[0].glyph_pos, 0u);
    EXPECT_EQ(measurements(), 0u) << text;
  }
  // Sized from what was remembered, it measures as the font sized afresh.
  auto remembered = shaper->metrics_for_idx(1, 12.0, 96);
  auto fresh = shaper_of({bold})->metrics_for_idx(0, 12.0, 96);
  ASSERT_TRUE(remembered.has_value()) << remembered.error().to_string();
  ASSERT_TRUE(fresh.has_value()) << fresh.error().to_string();
  // The remembered metrics add no measurement. The fresh shaper has Bold as its only font, at
  // index 0, and measures it once.
  EXPECT_EQ(measurements(), 1u) << "only the fresh shaper's font";
  EXPECT_EQ(remembered->cell_width, fresh->cell_width);
  EXPECT_EQ(remembered->cell_height, fresh->cell_height);
  EXPECT_EQ(remembered->cap_height, fresh->cap_height);
  EXPECT_EQ(remembered->is_scaled, fresh->is_scaled);
}

TEST(HarfbuzzShaperTest, LoadFlagsComeFromTheFontTheConfigurationOrTheDpi) {
  // One combination of flag sources and the flags expected on the HarfBuzz font; an empty optional
  // means that the source sets nothing.
  struct Case {
    const char* name;
    std::optional<FreeTypeLoadFlags> font_flags;
    std::optional<FreeTypeLoadTarget> font_target;
    std::optional<FreeTypeLoadFlags> config_flags;
    std::uint32_t dpi;
    int expected;
  };
  // The font's own flags win over the configuration, and the configuration over the dpi. In the
  // last case FT_LOAD_NO_BITMAP is configured but absent from the result, so the sources replace
  // each other and are not combined. FT_LOAD_COLOR is present in every case.
  const Case cases[] = {
      {"low dpi hints", {}, {}, {}, 96, FT_LOAD_COLOR},
      {"high dpi does not", {}, {}, {}, 144, FT_LOAD_NO_HINTING | FT_LOAD_COLOR},
      {"configured", {}, {}, FT_LOAD_NO_BITMAP, 144, FT_LOAD_NO_BITMAP | FT_LOAD_COLOR},
      {"the font's own", FT_LOAD_FORCE_AUTOHINT, FreeTypeLoadTarget::Light, FT_LOAD_NO_BITMAP, 96,
       FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT | FT_LOAD_COLOR},
  };
  for (const Case& c : cases) {
    auto fonts = fonts_of({kMono});
    fonts[0].freetype_load_flags = c.font_flags;
    fonts[0].freetype_load_target = c.font_target;
    raster::FontOptions options;
    options.freetype_load_flags = c.config_flags;
    auto shaper = HarfbuzzShaper::create(fonts, options);
    ASSERT_TRUE(shaper.has_value());
    auto pair = (*shaper)->load_fallback(0, c.dpi);
    // The result has two layers: the outer one holds an error or an answer, the inner one is empty
    // when the list has no font at that index.
    ASSERT_TRUE(pair.has_value() && pair->has_value()) << c.name;
    EXPECT_EQ(hb_ft_font_get_load_flags((**pair)->font.get()), c.expected) << c.name;
  }
}

TEST(HarfbuzzShaperTest, SlotsAreBorrowedOneAtATime) {
  auto shaper = shaper_of({kMono});
  {
    auto first = shaper->load_fallback(0, 96);
    ASSERT_TRUE(first.has_value() && first->has_value());
    // The first borrow is still alive here, so the second is refused with an error. It ends with
    // the block, after which the same slot can be borrowed again.
    auto second = shaper->load_fallback(0, 96);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().to_string(), "font 0 of the shaper is already in use");
  }
  EXPECT_TRUE(shaper->load_fallback(0, 96).has_value());
  // Index 1 is one past the only font. That is an empty answer, not an error.
  auto beyond = shaper->load_fallback(1, 96);
  ASSERT_TRUE(beyond.has_value());
  EXPECT_FALSE(beyond->has_value());
}

TEST(HarfbuzzShaperTest, FeaturesComeFromTheFontOrTheConfiguration) {
  // JetBrains Mono joins "->" into a ligature unless "calt" is off.
  const auto arrow_glyphs = [](std::optional<std::vector<std::string>> font_features,
                               std::vector<std::string> configured) {
    auto fonts = fonts_of({kMono});
    fonts[0].harfbuzz_features = std::move(font_features);
    raster::FontOptions options;
    options.harfbuzz_features = std::move(configured);
    auto shaper = HarfbuzzShaper::create(fonts, options);
    std::vector<char32_t> missing;
    auto glyphs = (*shaper)->shape("->", 12.0, 96, missing, std::nullopt,
                                   bidi::Direction::LeftToRight, std::nullopt, nullptr);
    std::vector<std::uint32_t> ids;
    for (const GlyphInfo& g : glyphs.value()) ids.push_back(g.glyph_pos);
    return ids;
  };
  // HarfBuzz applies calt by default, so a list that does not name it leaves the ligature on.
  const auto with_calt = arrow_glyphs(std::nullopt, {"kern", "liga", "clig"});
  // The second entry is no valid feature; shaping must still succeed and apply the first.
  const auto without_calt = arrow_glyphs(std::nullopt, {"-calt", "not a feature"});
  EXPECT_NE(with_calt, without_calt);
  // The configuration alone would leave calt on, so equal glyphs show that the font's list was
  // used.
  EXPECT_EQ(arrow_glyphs(std::vector<std::string>{"-calt"}, {"kern"}), without_calt);
}

TEST(HarfbuzzShaperTest, EachShapingCallIsTimed) {
  auto recorder = std::make_shared<metrics::CapturingRecorder>();
  {
    // The recorder is in place only while this scope lives, so the shaper is made and used inside
    // the block.
    metrics::ScopedRecorder scope(recorder);
    auto shaper = shaper_of({kMono});
    shape(*shaper, "abc");
  }
  const auto records = recorder->samples();
  // Three characters give one sample: the time is taken per call, not per glyph.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].key.name, "shape.harfbuzz");
  EXPECT_GE(records[0].value, 0.0);
}

TEST(HarfbuzzShaperTest, BadRangesAndEmptyListsAreErrors) {
  auto shaper = shaper_of({kMono});
  std::vector<char32_t> missing;
  // The range starts inside the three bytes but ends beyond them, which is enough to refuse it.
  auto outside = shaper->shape("abc", 12.0, 96, missing, std::nullopt, bidi::Direction::LeftToRight,
                               ByteRange{2, 5}, nullptr);
  ASSERT_FALSE(outside.has_value());
  EXPECT_EQ(outside.error().to_string(), "byte range 2..5 is outside the text of 3 bytes");

  // An empty list is accepted on creation; the error comes only when something is to be shaped.
  auto empty = HarfbuzzShaper::create({});
  ASSERT_TRUE(empty.has_value());
  auto nothing = (*empty)->shape("abc", 12.0, 96, missing, std::nullopt,
                                 bidi::Direction::LeftToRight, std::nullopt, nullptr);
  ASSERT_FALSE(nothing.has_value());
  EXPECT_EQ(nothing.error().to_string(), "the shaper has no fonts");
}

TEST(ClusterCellWidthTest, EachCellCountsOnceWithItsWidth) {
  surface::CellCluster plain;
  // The plain cluster has no per-byte tables, so each byte counts as one cell. Its first cell
  // index must not enter the count: bytes 0 to 3 give 3, not 7.
  plain.first_cell_idx = 4;
  surface::CellCluster wide;
  // "a" in cell 0, a three-byte character in the double-width cell 1, "b" in cell 3.
  wide.byte_to_cell_idx = {0, 1, 1, 1, 3};
  wide.byte_to_cell_width = {1, 2, 2, 2, 1};
  struct Case {
    const surface::CellCluster* cluster;
    std::size_t start;
    std::size_t end;
    int cells;
  };
  // Ranges are half open. Bytes 1 to 4 of the wide cluster all lie in cell 1 and count its width
  // once, giving 2; the whole text gives 1 + 2 + 1 = 4. A range inside the character, 2 to 3,
  // still gives 2, and an empty range gives 0.
  const Case cases[] = {
      {&plain, 0, 3, 3}, {&plain, 2, 2, 0}, {&wide, 1, 4, 2}, {&wide, 0, 5, 4}, {&wide, 2, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_width_of_byte_range(*c.cluster, c.start, c.end), c.cells)
        << c.start << ".." << c.end;
  }
}

}  // namespace
}  // namespace font::shape
