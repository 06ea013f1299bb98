// Matching requests against candidate faces: stretch, style, weight, then
// pixel size; the candidates' order decides ties.

#include <gtest/gtest.h>

#include "font/parse/parsed-font.h"

namespace font {
namespace {

struct Face {
  FontWeight weight = 400;
  FontStretch stretch = FontStretch::Normal;
  FontStyle style = FontStyle::Normal;
  std::vector<std::uint16_t> pixel_sizes = {};
};

std::vector<ParsedFont> candidates(const std::vector<Face>& faces) {
  std::vector<ParsedFont> fonts;
  for (const Face& f : faces) {
    ParsedFont font(FontDataHandle{.source = MemorySource{"candidate", nullptr},
                                   .index = static_cast<std::uint32_t>(fonts.size()),
                                   .variation = 0,
                                   .origin = FontConfigOrigin{},
                                   .coverage = std::nullopt});
    font.weight = f.weight;
    font.stretch = f.stretch;
    font.style = f.style;
    font.pixel_sizes = f.pixel_sizes;
    fonts.push_back(std::move(font));
  }
  return fonts;
}

FontAttributes request(FontWeight weight, FontStretch stretch = FontStretch::Normal,
                       FontStyle style = FontStyle::Normal) {
  FontAttributes attributes;
  attributes.family = "Foo";
  attributes.weight = weight;
  attributes.stretch = stretch;
  attributes.style = style;
  return attributes;
}

TEST(FontMatchingTest, ChoosesByStretchStyleWeightAndSize) {
  using S = FontStretch;
  using St = FontStyle;
  struct Case {
    const char* name;
    FontAttributes request;
    std::vector<Face> faces;
    std::uint16_t pixel_size;
    std::optional<std::size_t> expected;
  };
  const Case cases[] = {
      {"600 takes the heavier", request(600), {{.weight = 400}, {.weight = 700}}, 16, 1},
      {"450 takes the lighter", request(450), {{.weight = 400}, {.weight = 700}}, 16, 0},
      {"300 has nothing lighter", request(300), {{.weight = 400}, {.weight = 700}}, 16, 0},
      {"500 falls to 400",
       request(500),
       {{.weight = 300}, {.weight = 400}, {.weight = 600}},
       16,
       1},
      {"400 falls to 500", request(400), {{.weight = 300}, {.weight = 500}}, 16, 1},
      {"900 has nothing heavier", request(900), {{.weight = 300}, {.weight = 700}}, 16, 1},
      {"italic falls to oblique",
       request(400, S::Normal, St::Italic),
       {{.style = St::Normal}, {.style = St::Oblique}},
       16,
       1},
      {"normal falls to italic",
       request(400, S::Normal, St::Normal),
       {{.style = St::Oblique}, {.style = St::Italic}},
       16,
       1},
      {"oblique falls to italic",
       request(400, S::Normal, St::Oblique),
       {{.style = St::Normal}, {.style = St::Italic}},
       16,
       1},
      {"semi-expanded looks wider first",
       request(400, S::SemiExpanded),
       {{.stretch = S::Condensed}, {.stretch = S::UltraExpanded}},
       16,
       1},
      {"semi-condensed looks narrower first",
       request(400, S::SemiCondensed),
       {{.stretch = S::Normal}, {.stretch = S::UltraCondensed}},
       16,
       1},
      {"expanded with only narrower ones",
       request(400, S::Expanded),
       {{.stretch = S::UltraCondensed}, {.stretch = S::SemiCondensed}},
       16,
       1},
      {"stretch before weight",
       request(700, S::Condensed),
       {{.weight = 700}, {.weight = 400, .stretch = S::Condensed}},
       16,
       1},
      {"nearest strike", request(400), {{.pixel_sizes = {10, 20}}, {.pixel_sizes = {14}}}, 15, 1},
      {"strike tie to the earlier",
       request(400),
       {{.pixel_sizes = {10, 20}}, {.pixel_sizes = {14}}},
       12,
       0},
      // Any scalable candidate ends the size step with the first candidate in
      // list order, even a bitmap strike far from the wanted size.
      {"with a scalable one the first in order wins",
       request(400),
       {{.pixel_sizes = {12}}, {.pixel_sizes = {}}},
       12,
       0},
      {"with a scalable one a distant strike first still wins",
       request(400),
       {{.pixel_sizes = {12}}, {.pixel_sizes = {}}},
       40,
       0},
      {"a scalable one first wins",
       request(400),
       {{.pixel_sizes = {}}, {.pixel_sizes = {40}}},
       40,
       0},
      {"equal candidates: the first", request(400), {{}, {}}, 16, 0},
      {"no candidates", request(400), {}, 16, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto fonts = candidates(c.faces);
    EXPECT_EQ(ParsedFont::best_matching_index(c.request, std::span<const ParsedFont>(fonts),
                                              c.pixel_size),
              c.expected)
        << c.name;
  }
}

TEST(FontMatchingTest, BestMatchTakesTheCandidateAndSynthesizes) {
  auto match =
      ParsedFont::best_match(request(700), 16, candidates({{.weight = 300}, {.weight = 400}}));
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->weight, 400);
  EXPECT_EQ(match->handle.index, 1u);
  EXPECT_TRUE(match->synthesize_bold);
  EXPECT_FALSE(ParsedFont::best_match(request(400), 16, {}).has_value());
}

}  // namespace
}  // namespace font
