// Parsed fonts against requests (synthesis, names), their order, and their
// coverage: computed once, shared by copies, and the fallback filter.

#include "font/parse/parsed-font.h"

#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/tests/font-test-support.h"
#include "test-support/capture-logger.h"

namespace font {
namespace {

// Builds a font in memory without reading the path in its handle. Each kind of name gets its own
// text, so a test can tell which one produced a match.
ParsedFont font_named(std::string full_name, FontWeight weight = 400,
                      FontStyle style = FontStyle::Normal) {
  ParsedFont font(FontDataHandle{.source = OnDiskSource{"/fonts/foo-regular.ttf"},
                                 .index = 0,
                                 .variation = 0,
                                 .origin = FontConfigOrigin{},
                                 .coverage = std::nullopt});
  font.names.family = "Foo";
  font.names.full_name = std::move(full_name);
  font.names.postscript_name = "Foo-PS";
  font.names.aliases = {"Foo Alias"};
  font.weight = weight;
  font.style = style;
  return font;
}

// A request for family "Foo" that sets only weight and style; the other attributes keep their
// defaults, which the synthesis tests then change one at a time.
FontAttributes asking(FontWeight weight, FontStyle style = FontStyle::Normal) {
  FontAttributes attributes;
  attributes.family = "Foo";
  attributes.weight = weight;
  attributes.style = style;
  return attributes;
}

TEST(ParsedFontTest, SynthesizeMarksWhatTheFaceLacks) {
  struct Case {
    const char* name;
    FontAttributes request;
    FontWeight face_weight;
    FontStyle face_style;
    // The expected flags, in the order in which the rows below list them.
    bool italic, bold, dim;
  };
  // The rows sit on both sides of each limit. Asking for 700 makes a 400 face bold but leaves a
  // 500 face alone; asking for 300 dims a 400 face but not a 300 one, and asking for 400 does not
  // dim even a 700 face.
  const Case cases[] = {
      {"bold from medium: nothing", asking(700), 500, FontStyle::Normal, false, false, false},
      {"bold from regular", asking(700), 400, FontStyle::Normal, false, true, false},
      {"semibold from light", asking(600), 300, FontStyle::Normal, false, true, false},
      {"light from regular: dim", asking(300), 400, FontStyle::Normal, false, false, true},
      {"light from bold: dim", asking(300), 700, FontStyle::Normal, false, false, true},
      {"regular never dims", asking(400), 700, FontStyle::Normal, false, false, false},
      {"light from light", asking(300), 300, FontStyle::Normal, false, false, false},
      {"italic from upright", asking(400, FontStyle::Italic), 400, FontStyle::Normal, true, false,
       false},
      {"oblique from upright", asking(400, FontStyle::Oblique), 400, FontStyle::Normal, true,
       false, false},
      {"italic from italic", asking(400, FontStyle::Italic), 400, FontStyle::Italic, false, false,
       false},
  };
  for (const Case& c : cases) {
    // synthesize() is called on a temporary font, so each case starts from fresh flags and nothing
    // carries over from the row before.
    const ParsedFont font =
        font_named("Foo Whatever", c.face_weight, c.face_style).synthesize(c.request);
    EXPECT_EQ(font.synthesize_italic, c.italic) << c.name;
    EXPECT_EQ(font.synthesize_bold, c.bold) << c.name;
    EXPECT_EQ(font.synthesize_dim, c.dim) << c.name;
  }
}

TEST(ParsedFontTest, SynthesizeCopiesRenderingOptionsAndDecidesEmojiPresentation) {
  FontAttributes attributes = asking(400);
  attributes.harfbuzz_features = std::vector<std::string>{"calt=0"};
  attributes.freetype_load_target = FreeTypeLoadTarget::Light;
  attributes.scale = 1.25;
  ParsedFont font = font_named("Foo");
  font.freetype_render_target = FreeTypeLoadTarget::Mono;  // absent in the request: cleared
  font = std::move(font).synthesize(attributes);
  // Options set in the request must arrive unchanged in the font, because the font is what carries
  // them on to rendering.
  EXPECT_EQ(font.harfbuzz_features, attributes.harfbuzz_features);
  EXPECT_EQ(font.freetype_load_target, FreeTypeLoadTarget::Light);
  EXPECT_EQ(font.freetype_render_target, std::nullopt);
  EXPECT_EQ(font.scale, 1.25);

  // No face is read here, so the word in the full name is what decides for an ordinary request.
  EXPECT_TRUE(font_named("Noto Color Emoji").synthesize(asking(400)).assume_emoji_presentation);
  FontAttributes synthetic = asking(400);
  // A synthetic request turns the guess from the name off: the same font name now gives false.
  synthetic.is_synthetic = true;
  EXPECT_FALSE(font_named("Noto Color Emoji").synthesize(synthetic).assume_emoji_presentation);
  FontAttributes told = asking(400);
  // An explicit value in the request beats the name in both directions: false for a font named
  // emoji, and true below for one that is not.
  told.assume_emoji_presentation = false;
  EXPECT_FALSE(font_named("Noto Color Emoji").synthesize(told).assume_emoji_presentation);
  told.assume_emoji_presentation = true;
  EXPECT_TRUE(font_named("Foo").synthesize(told).assume_emoji_presentation);
}

TEST(ParsedFontTest, MatchesTheFamilyByAnyOfItsNames) {
  const ParsedFont font = font_named("Foo Regular");
  // One entry for each way to match: family, path of the source, full name, PostScript name and
  // alias.
  for (const char* family : {"Foo", "/fonts/foo-regular.ttf", "Foo Regular", "Foo-PS", "Foo Alias"}) {
    FontAttributes attributes;
    attributes.family = family;
    EXPECT_TRUE(font.matches_name(attributes)) << family;
  }
  // The misses show that matching is case-sensitive and exact, and that an empty family matches
  // nothing.
  for (const char* family : {"foo", "Foo Bold", "/fonts/other.ttf", ""}) {
    FontAttributes attributes;
    attributes.family = family;
    EXPECT_FALSE(font.matches_name(attributes)) << family;
  }
}

TEST(ParsedFontTest, EqualityIgnoresTheHandleButOrderingDoesNot) {
  ParsedFont a = font_named("Foo Regular");
  ParsedFont b = a;
  // Neither the face index nor the synthesis flag counts for equality, so a and b stay equal
  // although both differ.
  b.handle.index = 3;
  b.synthesize_bold = true;
  EXPECT_EQ(a, b);
  // Equal fonts can still be ordered, so a sorted list of them has a fixed order, and "neither is
  // less" must not be used as a test for equality.
  EXPECT_LT(a, b);
  b.weight = 700;
  EXPECT_NE(a, b);

  ParsedFont narrow = font_named("Foo Regular");
  narrow.stretch = FontStretch::Condensed;
  ParsedFont other_family = font_named("Bar");
  // font_named() always sets the family to "Foo" and puts its argument in the full name, so
  // another family has to be assigned afterwards.
  other_family.names.family = "Bar";
  ParsedFont by_origin = a;
  by_origin.handle.origin = BuiltInOrigin{};
  // The input is out of order on purpose. The expected result shows the keys in turn: family, then
  // stretch, then weight, then origin, with Condensed before Normal and FontConfig before BuiltIn.
  std::vector<ParsedFont> fonts{by_origin, b, a, narrow, other_family};
  std::sort(fonts.begin(), fonts.end());
  std::vector<std::string> order;
  for (const ParsedFont& f : fonts) {
    order.push_back(fmt::format("{} {} {} {}", f.names.family, to_string(f.stretch), f.weight,
                                to_string(f.handle.origin)));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Bar Normal 400 FontConfig",
                                             "Foo Condensed 400 FontConfig",
                                             "Foo Normal 400 FontConfig", "Foo Normal 400 BuiltIn",
                                             "Foo Normal 700 FontConfig"}));
}

// The coverage starts out absent, so a font built from this handle has to read it from the file
// when first asked.
FontDataHandle on_disk(const std::filesystem::path& path, std::uint32_t index = 0) {
  return {.source = OnDiskSource{path},
          .index = index,
          .variation = 0,
          .origin = FontConfigOrigin{},
          .coverage = std::nullopt};
}

RangeSet code_points(std::initializer_list<std::uint32_t> points) {
  RangeSet set;
  // The end is exclusive, so a single code point c is the range [c, c + 1): 'A' becomes [0x41,
  // 0x42).
  for (auto c : points) set.add_range(c, c + 1);
  return set;
}

TEST(ParsedFontTest, CoverageIsComputedOnceAndCopiedWithTheFont) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  auto font = ParsedFont::from_locator(on_disk(test_fonts::jetbrains_mono("Regular")));
  ASSERT_TRUE(font.has_value()) << font.error().to_string();
  // Counts the computations logged since the last look. take() hands the records over, so the
  // second count below starts from zero instead of seeing the first one again.
  const auto computations = [&] {
    int n = 0;
    for (const auto& r : logger.take()) {
      if (r.message.find("codepoint coverage computed in") != std::string::npos) ++n;
    }
    return n;
  };

  // Two threads asking at once compute it once.
  std::thread other([&] { (void)font->coverage_intersection(code_points({'A'})); });
  auto both = font->coverage_intersection(code_points({'A', 0x4E2D}));
  // Joining before the count makes sure that a computation made by the other thread has been
  // logged.
  other.join();
  ASSERT_TRUE(both.has_value());
  // U+4E2D was asked for as well but is not in this face, so only the range of 'A' is left.
  EXPECT_EQ(both->to_string(), "[0x41, 0x42)");
  EXPECT_EQ(computations(), 1);

  // The copy is made after the coverage is known and brings it along; 'z' is answered without
  // another computation, as the zero count below confirms.
  const ParsedFont copy = *font;
  EXPECT_EQ(copy.coverage_intersection(code_points({'z'}))->to_string(), "[0x7a, 0x7b)");
  EXPECT_EQ(computations(), 0);
}

TEST(ParsedFontTest, EmptyCoverageAndFailuresAreAskedAgain) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  auto blank = ParsedFont::from_locator(on_disk(test_fonts::generated("no-cmap.ttf")));
  ASSERT_TRUE(blank.has_value()) << blank.error().to_string();
  EXPECT_TRUE(blank->coverage_intersection(code_points({'A'}))->is_empty());
  // The same question is asked twice on purpose: an empty result is not kept, so two computations
  // must be logged.
  EXPECT_TRUE(blank->coverage_intersection(code_points({'A'}))->is_empty());
  int computed = 0;
  for (const auto& r : logger.take()) {
    if (r.message.find("codepoint coverage computed in") != std::string::npos) ++computed;
  }
  EXPECT_EQ(computed, 2);

  // The copy has no remembered coverage because that of blank was empty. With the new handle it
  // therefore has to open the missing file, and the error comes through.
  ParsedFont gone = *blank;
  gone.handle = on_disk("/nonexistent/font.ttf");
  auto failed = gone.coverage_intersection(code_points({'A'}));
  ASSERT_FALSE(failed.has_value());
  EXPECT_THAT(failed.error().to_string(), ::testing::HasSubstr("opening file /nonexistent/font.ttf"));
}

TEST(ParsedFontTest, FallbackKeepsOnlyCandidatesThatAddCoverage) {
  std::vector<ParsedFont> fonts;
  for (const auto& handle :
       {on_disk(test_fonts::jetbrains_mono("Regular")), on_disk(test_fonts::kRobotoRegular),
        on_disk("/nonexistent/font.ttf"), on_disk(test_fonts::kNotoSansCjk, 2),
        on_disk(test_fonts::kNotoColorEmoji), on_disk(test_fonts::kTerminus)}) {
    // The font is built straight from the handle and not through from_locator(), so the missing
    // file causes no error until its coverage is asked for.
    ParsedFont font(handle);
    font.names.full_name = source_name(handle.source);
    fonts.push_back(std::move(font));
  }
  // The result depends on the order of candidates. JetBrains Mono takes 'A' and U+2500, Noto Sans
  // CJK takes U+4E2D and the emoji font U+1F600, after which nothing is left to look for.
  retain_fallback_candidates(fonts, code_points({'A', 0x4E2D, 0x1F600, 0x2500}));
  std::vector<std::string> kept;
  for (const ParsedFont& f : fonts) kept.push_back(source_name(f.handle.source));
  // Roboto adds nothing after JetBrains Mono (A, box drawing); the missing file
  // cannot be read; Terminus comes after every wanted code point is covered.
  EXPECT_EQ(kept, (std::vector<std::string>{test_fonts::jetbrains_mono("Regular").string(),
                                            test_fonts::kNotoSansCjk.string(),
                                            test_fonts::kNotoColorEmoji.string()}));
}

}  // namespace
}  // namespace font
