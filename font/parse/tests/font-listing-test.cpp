// Font listings: values and entries as configuration text, face
// descriptions, aliases, and a whole listing against a golden text.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "font/builtin/builtin-fonts.h"
#include "font/parse/parsed-font.h"
#include "font/tests/font-test-support.h"

namespace font {
namespace {

ParsedFont face(std::string family, FontDataSource source = OnDiskSource{"/fonts/face.ttf"},
                FontOrigin origin = FontConfigOrigin{}) {
  ParsedFont font(FontDataHandle{.source = std::move(source),
                                 .index = 0,
                                 .variation = 0,
                                 .origin = std::move(origin),
                                 .coverage = std::nullopt});
  font.names.family = std::move(family);
  return font;
}

TEST(FontListingTest, AnEmptyListIsJustTheCall) {
  EXPECT_EQ(ParsedFont::lua_fallback({}), "corvane.font_with_fallback({\n})");
}

TEST(FontListingTest, EntriesNameOnlyWhatDiffersFromAPlainRequest) {
  struct Case {
    const char* name;
    void (*change)(ParsedFont&);
    std::string entry;
  };
  const Case cases[] = {
      {"plain", [](ParsedFont&) {}, "  \"Fira Code\","},
      {"named weight", [](ParsedFont& f) { f.weight = 700; },
       "  {family=\"Fira Code\", weight=\"Bold\"},"},
      {"other weight", [](ParsedFont& f) { f.weight = 450; },
       "  {family=\"Fira Code\", weight=450},"},
      {"empty features", [](ParsedFont& f) { f.harfbuzz_features = std::vector<std::string>{}; },
       "  {family=\"Fira Code\", harfbuzz_features={}},"},
      {"everything",
       [](ParsedFont& f) {
         f.weight = 300;
         f.stretch = FontStretch::Condensed;
         f.style = FontStyle::Italic;
         f.scale = 1.2;
         f.freetype_load_flags = 0x2 | 0x8;
         f.freetype_load_target = FreeTypeLoadTarget::Light;
         f.freetype_render_target = FreeTypeLoadTarget::HorizontalLcd;
         f.harfbuzz_features = std::vector<std::string>{"calt=0", "zero"};
       },
       "  {family=\"Fira Code\", weight=\"Light\", stretch=\"Condensed\", style=\"Italic\", "
       "scale=1.2, freetype_load_flags=\"NO_HINTING|NO_BITMAP\", freetype_load_target=\"Light\", "
       "freetype_render_target=\"HorizontalLcd\", harfbuzz_features={\"calt=0\", \"zero\"}},"},
      {"scale of one", [](ParsedFont& f) { f.scale = 1.0; }, "  {family=\"Fira Code\", scale=1},"},
  };
  for (const Case& c : cases) {
    ParsedFont font = face("Fira Code");
    c.change(font);
    const ParsedFont fonts[] = {font};
    EXPECT_EQ(
        ParsedFont::lua_fallback(fonts),
        "corvane.font_with_fallback({\n  -- /fonts/face.ttf, FontConfig\n" + c.entry + "\n\n})")
        << c.name;
  }
}

TEST(FontListingTest, HandlesDescribeWhereTheFaceComesFrom) {
  static const std::uint8_t bytes[] = {0};
  struct Case {
    FontDataSource source;
    std::uint32_t index;
    std::uint32_t variation;
    FontOrigin origin;
    std::string text;
  };
  const Case cases[] = {
      {BuiltInSource{"x.ttf", bytes}, 0, 0, BuiltInOrigin{}, "<built-in>, BuiltIn"},
      {OnDiskSource{"/f.ttf"}, 0, 2, FontDirsOrigin{}, "/f.ttf index=0 variation=2, FontDirs"},
      {OnDiskSource{"/f.ttc"}, 3, 0, FontConfigMatchOrigin{"mono"},
       "/f.ttc index=3 variation=0, FontConfigMatch(\"mono\")"},
      {MemorySource{"m", nullptr}, 0, 0, FontConfigOrigin{}, "<imported to RAM>, FontConfig"},
  };
  for (const Case& c : cases) {
    const FontDataHandle handle{.source = c.source,
                                .index = c.index,
                                .variation = c.variation,
                                .origin = c.origin,
                                .coverage = std::nullopt};
    EXPECT_EQ(handle.diagnostic_text(), c.text);
  }
}

TEST(FontListingTest, AliasesAndFontCalls) {
  ParsedFont font = face("Fira Code");
  EXPECT_EQ(font.aka(), "");
  font.names.aliases = {"A", "B"};
  EXPECT_EQ(font.aka(), "(AKA: A, B) ");
  font.weight = 700;
  font.style = FontStyle::Oblique;
  EXPECT_EQ(
      font.lua_font_expression(),
      "corvane.font(\"Fira Code\", {weight=\"Bold\", stretch=\"Normal\", style=\"Oblique\"})");
  font.weight = 450;
  EXPECT_EQ(font.lua_font_expression(),
            "corvane.font(\"Fira Code\", {weight=450, stretch=\"Normal\", style=\"Oblique\"})");
}

// The built-in fonts, then faces from files as font resolution leaves them:
// synthesized, with rendering options, with palettes and strikes.
TEST(FontListingTest, ListingMatchesTheGoldenText) {
  std::vector<ParsedFont> fonts;
  ASSERT_TRUE(load_built_in_fonts(fonts).has_value());

  FontAttributes bold_italic;
  bold_italic.family = "Roboto";
  bold_italic.weight = 700;
  bold_italic.style = FontStyle::Italic;
  bold_italic.harfbuzz_features = std::vector<std::string>{"-calt"};
  bold_italic.scale = 1.1;
  auto roboto = test_fonts::parsed_font(test_fonts::kRobotoRegular);
  ASSERT_TRUE(roboto.has_value());
  fonts.push_back(std::move(*roboto).synthesize(bold_italic));

  FontAttributes thin;
  thin.family = "DejaVu Sans Mono";
  thin.weight = 200;
  thin.freetype_load_target = FreeTypeLoadTarget::Mono;
  auto dejavu = test_fonts::parsed_font("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  ASSERT_TRUE(dejavu.has_value());
  fonts.push_back(std::move(*dejavu).synthesize(thin));

  FontAttributes light;
  light.family = "JetBrains Mono";
  light.weight = 300;
  auto regular = test_fonts::parsed_font(test_fonts::jetbrains_mono("Regular"));
  ASSERT_TRUE(regular.has_value());
  fonts.push_back(std::move(*regular).synthesize(light));

  for (const auto& [path, index] :
       {std::pair{test_fonts::kTerminus, 0u}, std::pair{test_fonts::kNotoSansCjk, 2u}}) {
    auto font = test_fonts::parsed_font(path, index);
    ASSERT_TRUE(font.has_value());
    fonts.push_back(std::move(*font));
  }
  auto colour = test_fonts::parsed_font(test_fonts::generated("colr1.ttf"));
  ASSERT_TRUE(colour.has_value());
  colour->handle.source = OnDiskSource{"/fonts/colr1.ttf"};
  fonts.push_back(std::move(*colour));

  std::ifstream in(std::string(TONDREL_TEST_DATA_DIR) + "/font-listing.golden");
  std::stringstream golden;
  golden << in.rdbuf();
  const std::string listing = ParsedFont::lua_fallback(fonts);
  EXPECT_EQ(listing, golden.str());
  if (listing != golden.str()) {
    std::ofstream(std::filesystem::temp_directory_path() / "font-listing.actual") << listing;
  }
}

}  // namespace
}  // namespace font
