// The fontconfig locator against the system's fonts, with fc-match and fc-list
// (under the same test configuration) as the reference.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "font/locate/fontconfig-locator.h"
#include "font/locate/tests/fontconfig-test-config.h"
#include "font/log-targets.h"
#include "font/tests/font-test-support.h"
#include "test-support/capture-logger.h"

namespace font::locate {
namespace {

// Runs the fontconfig locator on the machine's installed fonts and compares its answers with those
// of the fontconfig command-line tools, so the expected files are not written down here. Requests
// go through `load_fonts`, which returns the fonts and records the satisfied requests in a set
// passed by the caller. Fallback by code point and full enumeration are checked through the parsed
// fonts they return, and in one test through the log. Several tests first assert a fact about the
// installed fonts, because their expectations mean nothing without it.
FontAttributes request(std::string family, FontWeight weight = kRegularWeight,
                       FontStyle style = FontStyle::Normal) {
  FontAttributes attributes;
  attributes.family = std::move(family);
  attributes.weight = weight;
  attributes.style = style;
  return attributes;
}

// Has the form of fc-match's `%{file}:%{index}`. The handle's index is the face alone, while
// fontconfig's also carries the named instance in its upper bits, so the two texts agree when the
// instance is 0.
std::string file_and_index(const ParsedFont& font) {
  return source_text(font.handle.source) + ":" + std::to_string(font.handle.index);
}

TEST(FontconfigLocatorTest, LoadsWhatFcMatchPicks) {
  struct Case {
    FontAttributes request;
    std::string fc_pattern;
  };
  const Case cases[] = {
      {request("DejaVu Sans Mono"), "'DejaVu Sans Mono'"},
      {request("DejaVu Sans Mono", kBoldWeight), "'DejaVu Sans Mono:bold'"},
      {request("DejaVu Sans Mono", kRegularWeight, FontStyle::Italic), "'DejaVu Sans Mono:italic'"},
      {request("JetBrains Mono", 300), "'JetBrains Mono:light'"},
      // Found by PostScript name.
      {request("DejaVuSansMono-Bold"), "'DejaVu Sans Mono:bold'"},
  };
  const FontconfigLocator locator;
  for (const Case& c : cases) {
    // A fresh set per case, so that a request recorded by an earlier case cannot influence this
    // one.
    FontAttributesSet loaded;
    const FontAttributes requests[] = {c.request};
    auto fonts = locator.load_fonts(requests, loaded, 16);
    ASSERT_TRUE(fonts.has_value()) << fonts.error().to_string();
    ASSERT_EQ(fonts->size(), 1u) << c.request.to_string();
    EXPECT_EQ(file_and_index((*fonts)[0]), test_fonts::fc_match(c.fc_pattern, "%{file}:%{index}"))
        << c.request.to_string();
    // This origin means that a listing found the font. One picked by fontconfig's substitution
    // carries `FontConfigMatch` with the family instead, as the next test shows.
    EXPECT_TRUE(std::holds_alternative<FontConfigOrigin>((*fonts)[0].handle.origin));
    EXPECT_TRUE(loaded.contains(c.request));
  }
}

TEST(FontconfigLocatorTest, FontconfigsOwnMatchIsUsedOnlyWhenMonospaced) {
  // Neither family is a font's name: the listings find nothing and fontconfig's
  // substitution rules pick a font.
  ASSERT_EQ(test_fonts::fc_match("sans-serif", "%{spacing}"), "");
  // 100 is fontconfig's value for mono spacing; the empty text above means that the matched font
  // has no spacing recorded.
  ASSERT_EQ(test_fonts::fc_match("monospace", "%{spacing}"), "100");

  const FontconfigLocator locator;
  FontAttributesSet loaded;
  const FontAttributes proportional[] = {request("sans-serif")};
  auto refused = locator.load_fonts(proportional, loaded, 16);
  ASSERT_TRUE(refused.has_value()) << refused.error().to_string();
  // A refused match is a success without fonts, not an error, and the request stays out of
  // `loaded` so the caller can tell that it is still open.
  EXPECT_TRUE(refused->empty());
  EXPECT_TRUE(loaded.empty());

  const FontAttributes monospaced[] = {request("monospace")};
  auto accepted = locator.load_fonts(monospaced, loaded, 16);
  ASSERT_TRUE(accepted.has_value()) << accepted.error().to_string();
  ASSERT_EQ(accepted->size(), 1u);
  const ParsedFont& font = (*accepted)[0];
  EXPECT_EQ(file_and_index(font), test_fonts::fc_match("monospace", "%{file}:%{index}"));
  // The origin keeps the family that was asked for, not the name of the font that was picked.
  EXPECT_EQ(to_string(font.handle.origin), "FontConfigMatch(\"monospace\")");
  EXPECT_TRUE(loaded.contains(monospaced[0]));
}

TEST(FontconfigLocatorTest, ListedFontsWithoutSpacingPassTheMonospaceFilter) {
  // fontconfig records no spacing for proportional fonts, so a family named
  // outright is taken even when proportional.
  ASSERT_EQ(test_fonts::fc_match("Roboto", "%{spacing}"), "");
  const FontconfigLocator locator;
  FontAttributesSet loaded;
  // The unknown family in the middle yields neither a font nor an error. The other two keep the
  // order of their requests, and `loaded` ends with 2 of the 3.
  const FontAttributes requests[] = {request("Roboto"), request("No Such Family Anywhere"),
                                     request("DejaVu Sans Mono")};
  auto fonts = locator.load_fonts(requests, loaded, 16);
  ASSERT_TRUE(fonts.has_value()) << fonts.error().to_string();
  ASSERT_EQ(fonts->size(), 2u);
  EXPECT_EQ((*fonts)[0].names.family, "Roboto");
  EXPECT_EQ((*fonts)[1].names.family, "DejaVu Sans Mono");
  EXPECT_EQ(loaded.size(), 2u);
}

TEST(FontconfigLocatorTest, HandlesSplitTheIndexIntoFaceAndNamedInstance) {
  struct Case {
    int fc_index;
    std::optional<std::string> family;
    std::uint32_t index;
    std::uint32_t variation;
    std::string origin;
  };
  // The low 16 bits are the face and the bits above them the named instance: 65538 is (1 << 16) |
  // 2, so face 2, instance 1. A family passed along turns the origin into `FontConfigMatch`.
  const Case cases[] = {
      {0, std::nullopt, 0, 0, "FontConfig"},
      {3, std::nullopt, 3, 0, "FontConfig"},
      {65538, std::nullopt, 2, 1, "FontConfig"},
      {(5 << 16) | 1, "Fira Code", 1, 5, "FontConfigMatch(\"Fira Code\")"},
  };
  for (const Case& c : cases) {
    auto pattern = Pattern::create();
    ASSERT_TRUE(pattern.has_value());
    // The test creates no such file; the handle just carries the path.
    ASSERT_TRUE(pattern->add_string("file", "/fonts/f.ttc").has_value());
    ASSERT_TRUE(pattern->add_integer("index", c.fc_index).has_value());
    auto handle = handle_from_pattern(*pattern, c.family);
    ASSERT_TRUE(handle.has_value()) << handle.error().to_string();
    EXPECT_EQ(handle->index, c.index) << c.fc_index;
    EXPECT_EQ(handle->variation, c.variation) << c.fc_index;
    EXPECT_EQ(to_string(handle->origin), c.origin);
    EXPECT_EQ(source_text(handle->source), "/fonts/f.ttc");
    EXPECT_FALSE(handle->coverage.has_value());
  }

  auto no_index = Pattern::create();
  ASSERT_TRUE(no_index->add_string("file", "/fonts/f.ttc").has_value());
  // A pattern without an index is an error; it is not taken as face 0.
  EXPECT_EQ(handle_from_pattern(*no_index, std::nullopt).error().to_string(), "FcResultNoMatch");
}

TEST(FontconfigLocatorTest, FallbackForHanComesFromNotoCjk) {
  const FontconfigLocator locator;
  const char32_t han[] = {0x4E00};
  auto fonts = locator.locate_fallback_for_codepoints(han);
  ASSERT_TRUE(fonts.has_value()) << fonts.error().to_string();
  ASSERT_FALSE(fonts->empty());
  std::set<std::string> found;
  for (const ParsedFont& font : *fonts) {
    EXPECT_NE(source_text(font.handle.source).find("/noto/Noto"), std::string::npos)
        << font.to_string();
    EXPECT_NE(font.names.family.find("CJK"), std::string::npos) << font.to_string();
    // Unlike the handles built above from a bare pattern, fallback fonts carry their coverage.
    ASSERT_TRUE(font.handle.coverage.has_value());
    EXPECT_TRUE(font.handle.coverage->contains(0x4E00));
    found.insert(file_and_index(font));
  }
  // fc-match names a single best font while the fallback returns several, so the best one has to
  // be among them, at any position.
  const std::string best = test_fonts::fc_match("':charset=4e00'", "%{file}:%{index}");
  EXPECT_TRUE(found.contains(best)) << best;
}

TEST(FontconfigLocatorTest, FallbackAsksOnlyForWhatIsStillMissing) {
  auto& logger = test_support::CaptureLogger::instance();
  const FontconfigLocator locator;
  // Returns the number of fonts and the number of log records containing " codepoints from ",
  // which stands for the fonts looked at. The count depends on that wording, and on the log being
  // cleared before each call.
  const auto visited = [&](std::span<const char32_t> codepoints) {
    logger.clear();
    auto fonts = locator.locate_fallback_for_codepoints(codepoints);
    EXPECT_TRUE(fonts.has_value());
    std::size_t count = 0;
    for (const auto& record : logger.records_for(kFontconfigLogTarget)) {
      if (record.message.find(" codepoints from ") != std::string::npos) ++count;
    }
    return std::make_pair(fonts.value_or(std::vector<ParsedFont>{}).size(), count);
  };
  const char32_t one[] = {0x4E00};
  const char32_t two[] = {0x4E00, 0x4E01};
  const auto [one_fonts, one_visits] = visited(one);
  const auto [two_fonts, two_visits] = visited(two);
  // Without this check, a changed log text would make both counts 0 and the comparison below would
  // pass without testing anything.
  EXPECT_GT(one_visits, 0u);
  // The fonts found for U+4E00 also cover U+4E01, so the second code point needs no further
  // search. A separate search per code point would raise the count.
  EXPECT_EQ(two_visits, one_visits);
  EXPECT_EQ(two_fonts, one_fonts);
}

TEST(FontconfigLocatorTest, FallbackListsMonospacedFontsTwice) {
  // DejaVu Sans Mono covers U+2580 (upper half block): found by the listing
  // without spacing and again by the one for mono spacing.
  const FontconfigLocator locator;
  const char32_t block[] = {0x2580};
  auto fonts = locator.locate_fallback_for_codepoints(block);
  ASSERT_TRUE(fonts.has_value()) << fonts.error().to_string();
  std::size_t mono = 0;
  for (const ParsedFont& font : *fonts) {
    // The comparison adds 0 or 1. Removing duplicates from the fallback list would bring the total
    // down to 1.
    mono +=
        std::filesystem::path(source_text(font.handle.source)).filename() == "DejaVuSansMono.ttf";
  }
  EXPECT_EQ(mono, 2u);
}

TEST(FontconfigLocatorTest, FallbackForAnUncoveredCodePointIsEmpty) {
  // A private-use code point of plane 16 that no installed font draws.
  ASSERT_EQ(test_fonts::peer_output("fc-list ':charset=10fffd' file"), "");
  const FontconfigLocator locator;
  const char32_t nothing[] = {0x10FFFD};
  auto fonts = locator.locate_fallback_for_codepoints(nothing);
  ASSERT_TRUE(fonts.has_value()) << fonts.error().to_string();
  // Finding no font is a normal result: the call succeeds with an empty list.
  EXPECT_TRUE(fonts->empty());
}

TEST(FontconfigLocatorTest, EnumeratesEveryInstalledFileOnceSorted) {
  const FontconfigLocator locator;
  auto fonts = locator.enumerate_all_fonts();
  ASSERT_TRUE(fonts.has_value()) << fonts.error().to_string();
  EXPECT_TRUE(std::is_sorted(fonts->begin(), fonts->end()));

  std::set<std::string> files;
  std::set<std::string> faces;
  for (const ParsedFont& font : *fonts) {
    files.insert(source_text(font.handle.source));
    // One file can hold several faces, and a face several named instances, so all three parts are
    // needed to tell entries apart, as in `/fonts/f.ttc:1/5`.
    const std::string face = file_and_index(font) + "/" + std::to_string(font.handle.variation);
    EXPECT_TRUE(faces.insert(face).second) << "parsed twice: " << face;
  }
  std::set<std::string> listed;
  // The doubled backslash leaves `\n` for fc-list to turn into a line break. A file with several
  // faces is printed several times; the set folds these lines into one.
  std::istringstream lines(test_fonts::peer_output("fc-list --format='%{file}\\n'"));
  for (std::string line; std::getline(lines, line);) listed.insert(line);
  // Equality works both ways: an installed file that could not be parsed fails the test just as an
  // extra one would.
  EXPECT_EQ(files, listed);
}

}  // namespace
}  // namespace font::locate
