// Parsing whole font sources: collections and variable fonts against
// fc-query, names, weights and styles of real faces, and broken input.

#include "font/parse/font-parsing.h"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/tests/font-test-support.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"

namespace font {
namespace {

using ::testing::HasSubstr;

// Faces collected before a failure are still returned, since EXPECT_TRUE records the failure
// without leaving the function. The message is built only on failure, so ok.error() is not reached
// when the result holds a value.
std::vector<ParsedFont> parse(const std::filesystem::path& path,
                              const raster::FontOptions& options = {}) {
  std::vector<ParsedFont> fonts;
  auto ok = parse_and_collect_font_info(OnDiskSource{path}, fonts, FontConfigOrigin{}, options);
  EXPECT_TRUE(ok.has_value()) << ok.error().to_string();
  return fonts;
}

// std::getline drops the newline and reports no extra line after a final one, so "a\nb\n" gives
// two entries. The tests rely on this when they compare the number of lines with the number of
// faces.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(FontParsingTest, CollectionFacesMatchFcQuery) {
  const auto fonts = parse(test_fonts::kNotoSansCjk);
  // The doubled backslash leaves \n for fc-query to expand, and the single quotes keep the shell
  // from touching the format. Each face then prints one line in the same layout as the string
  // built in the loop.
  const auto expected = lines(test_fonts::peer_output(
      "fc-query --format='%{index}|%{family[0]}|%{style[0]}|%{postscriptname}\\n' " +
      test_support::shell_quote(test_fonts::kNotoSansCjk.string())));
  // The loop indexes expected with the position of the parsed face, so unequal sizes must end the
  // test here.
  ASSERT_EQ(fonts.size(), expected.size());
  // Without a lower bound, two empty lists would agree and the loop would check nothing.
  ASSERT_GE(fonts.size(), 10u);
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const ParsedFont& f = fonts[i];
    // A missing style or PostScript name is compared as empty text, so a face without one still
    // lines up with a blank field from fc-query.
    EXPECT_EQ(fmt::format("{}|{}|{}|{}", f.handle.index, f.names.family, f.names.sub_family.value_or(""),
                          f.names.postscript_name.value_or("")),
              expected[i]);
    // Variation 0 marks a plain face of the collection; the instances in the variable font test
    // below count from 1.
    EXPECT_EQ(f.handle.variation, 0u);
  }
}

TEST(FontParsingTest, VariableFontsGiveTheirNamedInstancesWithScaledClasses) {
  const auto fonts = parse(test_fonts::generated("variable.ttf"));
  // Packing the variation, weight and width of each face into one string lets a single comparison
  // check the values, their order and the number of faces.
  std::vector<std::string> got;
  for (const ParsedFont& f : fonts) {
    got.push_back(fmt::format("{} {} {}", f.handle.variation, f.weight, to_string(f.stretch)));
  }
  // wght 100, 400, 700, 900 and 700 at wdth 75 (width class 5 × 0.75 → 4).
  EXPECT_EQ(got, (std::vector<std::string>{"1 100 Normal", "2 400 Normal", "3 700 Normal",
                                           "4 900 Normal", "5 700 SemiCondensed"}));

  // Without named instances in the font, FreeType reports its default instance,
  // with coordinates outside the axes that must not scale the classes.
  const auto plain = parse(test_fonts::generated("variable-no-instances.ttf"));
  // The checks below read plain[0], so a different count has to stop the test.
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].handle.variation, 1u);
  EXPECT_EQ(plain[0].weight, 400);
  EXPECT_EQ(plain[0].names.family, "Axis Probe");
}

TEST(FontParsingTest, JetBrainsMonoWeightsAndStylesAgreeWithFcQuery) {
  // fontconfig's weights for the OpenType classes of these faces.
  const std::map<int, FontWeight> fc_to_opentype = {{0, 100}, {40, 200}, {50, 300}, {80, 400},
                                                    {100, 500}, {180, 600}, {200, 700}, {205, 800}};
  const std::pair<const char*, FontWeight> weights[] = {
      {"Thin", 100},   {"ExtraLight", 200}, {"Light", 300}, {"Regular", 400},
      {"Medium", 500}, {"SemiBold", 600},   {"Bold", 700},  {"ExtraBold", 800}};
  for (const auto& [name, weight] : weights) {
    // Each weight is tried upright and italic, which makes sixteen files for the eight table rows.
    for (const bool italic : {false, true}) {
      std::string style = name;
      // The italic of the regular weight is named just "Italic", while other weights append it:
      // "Bold" becomes "BoldItalic".
      if (italic) style = style == "Regular" ? "Italic" : style + "Italic";
      const auto path = test_fonts::jetbrains_mono(style);
      const auto fonts = parse(path);
      ASSERT_EQ(fonts.size(), 1u) << path;
      EXPECT_EQ(fonts[0].names.family, "JetBrains Mono");
      EXPECT_EQ(fonts[0].weight, weight) << path;
      EXPECT_EQ(fonts[0].style, italic ? FontStyle::Italic : FontStyle::Normal) << path;
      EXPECT_EQ(fonts[0].stretch, FontStretch::Normal);

      // The same file goes to fc-query, so the expected values in the table are themselves
      // confirmed by an independent reader.
      const auto fc = lines(test_fonts::peer_output("fc-query --format='%{weight}|%{slant}\\n' " +
                                                    test_support::shell_quote(path.string())));
      ASSERT_EQ(fc.size(), 1u);
      // A line such as "200|100" splits into weight 200, which the map turns into 700, and slant
      // 100, which stands for italic here.
      const auto bar = fc[0].find('|');
      // at() throws for a fontconfig weight that is not in the map, so an unexpected value fails
      // the test instead of passing as some default.
      EXPECT_EQ(fc_to_opentype.at(std::stoi(fc[0].substr(0, bar))), weight) << path;
      EXPECT_EQ(fc[0].substr(bar + 1), italic ? "100" : "0") << path;
    }
  }
}

TEST(FontParsingTest, NamesChooseRecordsAndCollectAliases) {
  const auto fonts = parse(test_fonts::generated("names.ttf"));
  ASSERT_EQ(fonts.size(), 1u);
  const Names& names = fonts[0].names;
  EXPECT_EQ(names.family, "テスト");  // no English Windows record: the last Macintosh one
  EXPECT_EQ(names.sub_family, "Tést");
  EXPECT_EQ(names.full_name, "テスト Tést");
  EXPECT_EQ(names.postscript_name, "");  // no record, and FreeType makes none up
  // The aliases hold the other family names in a fixed order, and the chosen family is not
  // repeated among them.
  EXPECT_EQ(names.aliases, (std::vector<std::string>{"Name Probe", "测试", "測試", "테스트"}));
}

TEST(FontParsingTest, ClassesFromTheFaceAndItsName) {
  const auto fonts = parse(test_fonts::generated("class-probe.ttf"));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].weight, 700);  // class 400, "SemiBold" contains "bold"
  EXPECT_EQ(fonts[0].stretch, FontStretch::SemiCondensed);
  EXPECT_EQ(fonts[0].style, FontStyle::Oblique);
  EXPECT_EQ(fonts[0].cap_height, 0.7);
  // An outline font without bitmap strikes reports no pixel sizes, in contrast to the two bitmap
  // fonts below.
  EXPECT_TRUE(fonts[0].pixel_sizes.empty());
  EXPECT_FALSE(fonts[0].assume_emoji_presentation);

  const auto emoji = parse(test_fonts::kNotoColorEmoji);
  ASSERT_EQ(emoji.size(), 1u);
  EXPECT_TRUE(emoji[0].assume_emoji_presentation);
  // ElementsAre with one matcher also demands exactly one strike, here larger than 100 pixels.
  EXPECT_THAT(emoji[0].pixel_sizes, ::testing::ElementsAre(::testing::Gt(100)));

  const auto terminus = parse(test_fonts::kTerminus);
  ASSERT_EQ(terminus.size(), 1u);
  EXPECT_THAT(terminus[0].pixel_sizes, ::testing::ElementsAre(12, 14, 16, 18, 20, 22, 24, 28, 32));

  const auto coloured = parse(test_fonts::generated("colr1.ttf"));
  ASSERT_EQ(coloured.size(), 1u);
  // Palette 1 is read next, so the count has to be certain first.
  ASSERT_EQ(coloured[0].palettes.size(), 2u);
  EXPECT_EQ(coloured[0].palettes[1],
            (FontPalette{.name = "Night",
                         .palette_index = 1,
                         .usable_with_light_background = false,
                         .usable_with_dark_background = true}));
}

TEST(FontParsingTest, SvgFontsAreSkippedWhenAskedTo) {
  auto& logger = test_support::CaptureLogger::instance();
  const auto path = test_fonts::generated("svg.ttf");
  // Parsing with default options is the control: it shows that the file yields a face, so the
  // empty result below comes from the option alone.
  EXPECT_EQ(parse(path).size(), 1u);

  // Clearing here keeps records of the first parse out of the search below.
  logger.clear();
  raster::FontOptions options;
  options.ignore_svg_fonts = true;
  // parse() also expects success, so a skipped font must give an empty list and not an error.
  EXPECT_TRUE(parse(path, options).empty());
  EXPECT_THAT(logger.records_for("corvane_font::parser"),
              ::testing::Contains(::testing::Field(
                  &test_support::LogRecord::message,
                  HasSubstr("index 0: skipping svg font because ignore_svg_fonts=true"))));
}

// Stream buffer iterators copy every byte, whitespace included, and binary mode prevents newline
// translation; either change would damage the font data.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes that are no font, or a font cut short or damaged, give an error that
// names the source, or faces that were parsed from what is left; never a crash.
TEST(FontParsingTest, BrokenFontsGiveErrorsNamingTheSource) {
  const auto regular = read_file(test_fonts::jetbrains_mono("Regular"));
  const auto collection_head = [] {
    // A collection header whose big-endian face count is 0x7FFFFFFF, in a buffer of 64 bytes.
    // After the 12 header bytes there is room for 13 face offsets at most, so the count cannot be
    // true.
    std::vector<std::uint8_t> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
    ttc.resize(64, 0);
    return ttc;
  }();
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 rng(40);
  std::vector<std::uint8_t> noise(2048);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  std::vector<std::uint8_t> damaged = regular;
  // Starting at 12 leaves the header at the front intact, so the data still looks like a font and
  // the damage lands further in. XOR with a nonzero value changes every byte it touches.
  for (std::size_t i = 12; i < damaged.size(); i += 97) damaged[i] ^= 0x5A;

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // When false, both outcomes are accepted: an error in the expected form, or success with
    // whatever faces could be read.
    bool must_fail;
  };
  const Case cases[] = {
      {"empty", {}, true},
      {"header only", {regular.begin(), regular.begin() + 12}, true},
      {"table directory cut", {regular.begin(), regular.begin() + 100}, true},
      {"half a font", {regular.begin(), regular.begin() + regular.size() / 2}, false},
      {"collection claiming 2^31 faces", collection_head, true},
      {"noise", noise, true},
      {"damaged every 97 bytes", damaged, false},
  };
  for (const Case& c : cases) {
    std::vector<ParsedFont> fonts;
    const MemorySource source{c.name, std::make_shared<const std::vector<std::uint8_t>>(c.bytes)};
    auto ok = parse_and_collect_font_info(source, fonts, FontConfigOrigin{});
    if (!ok) {
      // The wording is checked for every case that fails, also those that need not. The case name
      // doubles as the source name, which shows that the message points to the right source.
      EXPECT_THAT(ok.error().to_string(), HasSubstr(fmt::format("FT_Open_Face(\"{}\"", c.name)));
      EXPECT_THAT(ok.error().to_string(), HasSubstr("query_num_faces"));
    } else {
      EXPECT_FALSE(c.must_fail) << c.name;
    }
    // The list is walked after an error too, because faces may have been added before it occurred.
    for (ParsedFont& font : fonts) {
      // What was parsed can be used: coverage and sizes fail cleanly or work.
      (void)font.coverage_intersection(RangeSet{});
    }
  }
}

}  // namespace
}  // namespace font
