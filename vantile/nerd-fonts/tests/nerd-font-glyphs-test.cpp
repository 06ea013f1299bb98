// The glyph-name table: its size and sets, its best-known rows, the shape of
// its names, and lookups.

#include "vantile/nerd-fonts/nerd-font-glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace vantile {
namespace {

TEST(NerdFontGlyphsTest, HasEverySetInFull) {
  const auto glyphs = nerd_font_glyphs();
  ASSERT_EQ(glyphs.size(), 10751u);
  // The map keeps one entry for each name, so equal sizes mean that no name occurs twice in the
  // list.
  EXPECT_EQ(nerd_fonts().size(), glyphs.size());
  std::map<std::string, std::size_t> sets;
  for (const NerdFontGlyph& glyph : glyphs) {
    // The set is the part before the first underscore: "cod_account" counts under "cod" and
    // "indentation_line" under "indentation". A name without an underscore would count under its
    // whole self.
    sets[std::string(glyph.name.substr(0, glyph.name.find('_')))]++;
  }
  // These counts add up to the 10751 rows asserted above, so a change to the table has to update
  // both. Comparing whole maps also catches a set that is new or gone.
  const std::map<std::string, std::size_t> expected = {
      {"cod", 438},  {"custom", 41},     {"dev", 508},   {"fa", 1817},     {"fae", 170}, {"iec", 5},
      {"indent", 2}, {"indentation", 1}, {"linux", 130}, {"md", 6880},     {"oct", 310}, {"pl", 9},
      {"ple", 34},   {"pom", 11},        {"seti", 167},  {"weather", 228},
  };
  EXPECT_EQ(sets, expected);
}

TEST(NerdFontGlyphsTest, NamesAreSortedUniqueAndPlain) {
  const auto glyphs = nerd_font_glyphs();
  EXPECT_EQ(glyphs.front().name, "cod_account");
  EXPECT_EQ(glyphs.back().name, "weather_windy");
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const NerdFontGlyph& glyph = glyphs[i];
    if (i > 0) {
      // Strictly less, so a repeated name fails here as well as one out of order.
      EXPECT_LT(glyphs[i - 1].name, glyph.name);
    }
    EXPECT_LE(glyph.name.size(), 45u) << glyph.name;
    EXPECT_NE(glyph.name.find('_'), std::string_view::npos) << glyph.name;
    EXPECT_TRUE(std::all_of(glyph.name.begin(), glyph.name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    })) << glyph.name;
    // The lower bound is the code point of iec_power, which the lookup test below also names.
    EXPECT_GE(glyph.code_point, U'\u23FB') << glyph.name;
    EXPECT_LE(glyph.code_point, U'\U000F1AF0') << glyph.name;
  }
}

TEST(NerdFontGlyphsTest, LooksUpByName) {
  // The last two rows share 0xE621: names are unique but code points need not be.
  const std::pair<std::string_view, char32_t> rows[] = {
      {"cod_account", 0xEB99},
      {"pl_left_hard_divider", 0xE0B0},
      {"pl_right_hard_divider", 0xE0B2},
      {"ple_left_half_circle_thick", 0xE0B6},
      {"fa_github", 0xF09B},
      {"dev_git", 0xE702},
      {"oct_git_branch", 0xF418},
      {"md_git", 0xF02A2},
      {"md_battery", 0xF0079},
      {"linux_ubuntu", 0xF31B},
      {"weather_day_sunny", 0xE30D},
      {"seti_lua", 0xE620},
      {"custom_vim", 0xE62B},
      {"pom_clean_code", 0xE000},
      {"iec_power", 0x23FB},
      {"indent_line", 0xE621},
      {"indentation_line", 0xE621},
  };
  for (const auto& [name, code_point] : rows) {
    EXPECT_EQ(nerd_font_glyph(name), code_point) << name;
  }
  // A lookup matches the exact bytes, so a change of case, a hyphen for the underscore or a
  // trailing space finds nothing.
  for (std::string_view unknown : {"", "md_no_such_icon", "MD_GIT", "md-git", "md_git "}) {
    EXPECT_EQ(nerd_font_glyph(unknown), std::nullopt) << unknown;
  }
}

}  // namespace
}  // namespace vantile
