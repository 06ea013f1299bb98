// The fallback filter: code points drawn built in need no fallback font
// while custom_block_glyphs is on, and take the font's glyph while it is off.

#include <gtest/gtest.h>

#include "gui/custom-glyph/fallback-filter.h"

namespace gui::custom_glyph {
namespace {

// Everything but this one option keeps its default.
config::Config with_block_glyphs(bool on) {
  config::Config config;
  config.custom_block_glyphs = on;
  return config;
}

TEST(FallbackFilterTest, BuiltInCodePointsLeaveTheRequestKeepingTheOrderOfTheRest) {
  struct Case {
    bool on;
    std::vector<char32_t> missing;
    std::vector<char32_t> sent;
  };
  // The second case mixes both kinds and loses only the two built-in characters. The third lists z
  // before a to show that the rest is not sorted. With the option off nothing is removed.
  const Case cases[] = {
      {true, {U'─', U'█', U'┼', U'\u2847'}, {}},
      {true, {U'あ', U'─', U'\U0001F600', U'\U0001FB00', U'é'}, {U'あ', U'\U0001F600', U'é'}},
      {true, {U'z', U'a', U'\u2500'}, {U'z', U'a'}},
      {false, {U'─', U'█', U'あ'}, {U'─', U'█', U'あ'}},
      {true, {}, {}},
  };
  for (const Case& c : cases) {
    // The function edits the list in place, so it works on a copy and c.missing is left for the
    // second check.
    std::vector<char32_t> request = c.missing;
    drop_codepoints_with_builtin_glyphs(request, with_block_glyphs(c.on));
    EXPECT_EQ(request, c.sent) << "option " << c.on << ", " << c.missing.size() << " missing";

    // The font layer's per-character form agrees.
    const auto keep = fallback_filter(with_block_glyphs(c.on));
    std::vector<char32_t> kept;
    for (char32_t ch : c.missing) {
      // An empty filter is allowed and means that every character is kept.
      if (!keep || keep(ch)) kept.push_back(ch);
    }
    EXPECT_EQ(kept, c.sent);
  }
}

TEST(FallbackFilterTest, TheCurrentConfigurationDrawsThemBuiltInByDefault) {
  std::vector<char32_t> request = {U'╬', U'x'};
  // This overload takes no configuration and uses the current one, so the test relies on the
  // option being on there.
  drop_codepoints_with_builtin_glyphs(request);
  EXPECT_EQ(request, std::vector<char32_t>{U'x'});
}

TEST(FallbackFilterTest, WithTheOptionOffShapingTakesTheFontsGlyph) {
  EXPECT_EQ(builtin_glyph(U'┼', with_block_glyphs(true)), BlockKey::from_char(U'┼'));
  EXPECT_FALSE(builtin_glyph(U'┼', with_block_glyphs(false)).has_value());
  // Having the option on does not give a drawing to a character that has none.
  EXPECT_FALSE(builtin_glyph(U'x', with_block_glyphs(true)).has_value());
}

}  // namespace
}  // namespace gui::custom_glyph
