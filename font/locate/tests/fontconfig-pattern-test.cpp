// The fontconfig wrapper: properties and their errors, result texts, listing,
// and character sets read as ranges.

#include <gtest/gtest.h>

#include "font/locate/fontconfig-pattern.h"
#include "font/tests/font-test-support.h"

namespace font::locate {
namespace {

// Exercises the wrappers directly: character sets turned into ranges, result codes turned into
// error texts, properties written, read and removed, and a listing of one installed font. The
// first three need no particular font, since they work on objects built in the test. The listing
// needs DejaVu Sans Mono and compares the character set that fontconfig reports with one obtained
// from the font file.
TEST(FontconfigPatternTest, CharsetsBecomeRanges) {
  struct Case {
    const char* name;
    std::vector<char32_t> chars;
    std::string ranges;
  };
  std::vector<char32_t> upper;
  for (char32_t c = 'A'; c <= 'Z'; ++c) upper.push_back(c);
  upper.push_back('a');
  // Ranges exclude their end: A to Z is 0x41 to 0x5a and reads [0x41, 0x5b). fontconfig stores a
  // set as pages of 256 code points made of 32-bit words, so 0xff to 0x100 crosses a page and 0x1f
  // to 0x20 a word, and a run must be joined across both.
  const Case cases[] = {
      {"empty", {}, ""},
      {"letters", upper, "[0x41, 0x5b) [0x61, 0x62)"},
      {"across a page boundary", {0xFF, 0x100}, "[0xff, 0x101)"},
      {"word boundaries", {0x1F, 0x20, 0x3F, 0x40}, "[0x1f, 0x21) [0x3f, 0x41)"},
      {"far apart", {0x0, 0x4E00, 0x10FFFF}, "[0x0, 0x1) [0x4e00, 0x4e01) [0x10ffff, 0x110000)"},
  };
  for (const Case& c : cases) {
    auto charset = CharSet::create();
    ASSERT_TRUE(charset.has_value());
    for (const char32_t ch : c.chars) ASSERT_TRUE(charset->add_char(ch).has_value());
    EXPECT_EQ(charset_to_ranges(charset->get()).to_string(), c.ranges) << c.name;
  }
}

TEST(FontconfigPatternTest, ResultsHaveTheirNames) {
  const std::pair<int, const char*> cases[] = {
      {FcResultMatch, "FcResultMatch"},
      {FcResultNoMatch, "FcResultNoMatch"},
      {FcResultTypeMismatch, "FcResultTypeMismatch"},
      {FcResultNoId, "FcResultNoId"},
      {FcResultOutOfMemory, "FcResultOutOfMemory"},
      {7, "FcResult holds invalid value 7"},
      {-1, "FcResult holds invalid value -1"},
  };
  for (const auto& [result, text] : cases) EXPECT_EQ(fc_result_error(result).to_string(), text);
}

TEST(FontconfigPatternTest, PropertiesReadBackOrNameWhatWentWrong) {
  auto pattern = Pattern::create();
  ASSERT_TRUE(pattern.has_value());
  ASSERT_TRUE(pattern->add_string("family", "Fira Code").has_value());
  ASSERT_TRUE(pattern->add_integer("index", 65538).has_value());
  EXPECT_EQ(pattern->get_string("family").value(), "Fira Code");
  EXPECT_EQ(pattern->get_integer("index").value(), 65538);

  // An absent property and one of another type give different errors, so a caller can tell a
  // missing value from a misused name.
  EXPECT_EQ(pattern->get_string("file").error().to_string(), "FcResultNoMatch");
  EXPECT_EQ(pattern->get_integer("family").error().to_string(), "FcResultTypeMismatch");
  // The explicit length keeps the NUL in the view. fontconfig takes C strings and would see just
  // "a", so the wrapper refuses the text and names the position.
  auto nul = pattern->add_string("family", std::string_view("a\0b", 3));
  ASSERT_FALSE(nul.has_value());
  EXPECT_EQ(nul.error().to_string(), "text \"a\\x00b\" has a NUL byte at position 1");
  // fontconfig checks the type of a known property.
  EXPECT_EQ(pattern->add_integer("family", 3).error().to_string(),
            "failed to set integer property family -> 3");
  EXPECT_EQ(pattern->add_string("index", "two").error().to_string(),
            "failed to add string property index -> two");

  // The refused additions above left nothing behind: once the family is removed, the index is all
  // that the text form shows, and absent properties are skipped.
  pattern->remove("family");
  EXPECT_EQ(pattern->get_string("family").error().to_string(), "FcResultNoMatch");
  EXPECT_EQ(pattern->to_string(), "Pattern(:index=65538)");
}

TEST(FontconfigPatternTest, ListingGivesFilesIndicesAndCharsets) {
  auto pattern = Pattern::create();
  ASSERT_TRUE(pattern.has_value());
  ASSERT_TRUE(pattern->add_string("family", "DejaVu Sans Mono").has_value());
  // Weight and slant narrow the family to a single face, which the size check below needs before
  // element 0 is read.
  ASSERT_TRUE(pattern->add_integer("weight", FC_WEIGHT_REGULAR).has_value());
  ASSERT_TRUE(pattern->add_integer("slant", FC_SLANT_ROMAN).has_value());
  auto fonts = pattern->list();
  ASSERT_TRUE(fonts.has_value()) << fonts.error().to_string();
  ASSERT_EQ(fonts->patterns().size(), 1u);

  // Takes a reference of its own, so this wrapper's release does not use up the one held by the
  // font set.
  const Pattern font = Pattern::reference(fonts->patterns()[0]);
  const std::string file = font.get_string("file").value();
  EXPECT_EQ(std::filesystem::path(file).filename(), "DejaVuSansMono.ttf");
  EXPECT_EQ(font.get_integer("index").value(), 0);
  EXPECT_EQ(font.get_integer("spacing").value(), FC_MONO);
  // Only the listed objects are there.
  EXPECT_FALSE(font.get_integer("weight").has_value());
  EXPECT_NE(font.to_string().find("file=" + file), std::string::npos) << font.to_string();

  auto charset = font.get_charset("charset");
  ASSERT_TRUE(charset.has_value());
  // The listed character set, still owned by `font`, must agree range for range with the one
  // queried from the file.
  EXPECT_EQ(charset_to_ranges(*charset).ranges(), test_fonts::fc_query_charset(file).ranges());
}

}  // namespace
}  // namespace font::locate
