// The shaper against the peer hb-shape: for the same font, size, features
// and text, the same glyph ids, clusters and positions. hb-shape is given
// the size in 26.6 units so that its positions are in 1/64 pixel, and the
// shaper runs at 144 dpi, where it loads glyphs unhinted as hb-shape does.

#include <cmath>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/shape/harfbuzz-shaper.h"
#include "font/tests/font-test-support.h"
#include "test-support/command-output.h"

namespace font::shape {
namespace {

// Shapes a text with HarfbuzzShaper and with the hb-shape command, and compares the two results
// glyph by glyph. hb_shape() builds the command line, runs it and reads its JSON into PeerGlyphs;
// the first test converts the shaper's pixel values to the same 1/64 units, so that whole lists
// can be compared with ==. Both sides must be given the same size, by different routes: pixels for
// the peer, points and dpi for the shaper.
struct PeerGlyph {
  std::uint32_t glyph, cluster;
  int x_advance, y_advance, x_offset, y_offset;
  friend bool operator==(const PeerGlyph&, const PeerGlyph&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PeerGlyph; without it a mismatch would be printed as raw bytes.
void PrintTo(const PeerGlyph& g, std::ostream* os) {
  *os << "{g=" << g.glyph << " cl=" << g.cluster << " ax=" << g.x_advance << " ay=" << g.y_advance
      << " dx=" << g.x_offset << " dy=" << g.y_offset << "}";
}

std::vector<PeerGlyph> hb_shape(const std::filesystem::path& font, std::uint32_t face_index,
                                int pixels, const std::string& features, const std::string& text) {
  // A size of 24 pixels is passed as 24 * 64 = 1536. With --utf8-clusters the clusters are byte
  // offsets, as they are in GlyphInfo.
  const std::string out = test_fonts::peer_output(
      "hb-shape --font-funcs=ft --ft-load-flags=2 --no-glyph-names --utf8-clusters"
      " --output-format=json" +
      std::string(" --face-index=") + std::to_string(face_index) + " --font-size=" +
      std::to_string(pixels * 64) + " --features=" + test_support::shell_quote(features) + " " +
      test_support::shell_quote(font.string()) + " --text=" + test_support::shell_quote(text));
  // Expects the keys in exactly this order, with offsets before advances, and numeric glyph ids,
  // which is why glyph names are turned off above.
  static const std::regex kGlyph(
      R"re(\{"g":(\d+),"cl":(\d+),"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+),"ay":(-?\d+)\})re");
  std::vector<PeerGlyph> glyphs;
  for (std::sregex_iterator it(out.begin(), out.end(), kGlyph), end; it != end; ++it) {
    const auto& m = *it;
    // The advances are groups 5 and 6 but come first in PeerGlyph, so the groups are not taken in
    // sequence.
    glyphs.push_back({static_cast<std::uint32_t>(std::stoul(m[1])),
                      static_cast<std::uint32_t>(std::stoul(m[2])), std::stoi(m[5]),
                      std::stoi(m[6]), std::stoi(m[3]), std::stoi(m[4])});
  }
  // An empty list means that the command failed or its output did not fit the pattern; the raw
  // output is printed to tell which.
  EXPECT_FALSE(glyphs.empty()) << out;
  return glyphs;
}

TEST(HbShapePeerTest, GlyphsClustersAndAdvancesMatchHbShape) {
  struct Case {
    std::filesystem::path font;
    std::uint32_t face_index;
    std::vector<std::string> features;
    std::string text;
    // Pixels a em of the face as sized: the emoji font has one strike.
    int pixels = 24;
  };
  const std::vector<Case> cases = {
      {test_fonts::jetbrains_mono("Regular"), 0, {"kern", "liga", "clig"}, "a->b != c", 24},
      {test_fonts::jetbrains_mono("Regular"), 0, {"-calt"}, "a->b != c", 24},
      {test_fonts::jetbrains_mono("Bold"), 0, {"ss01", "zero"}, "0x10 <= www", 24},
      {test_fonts::kRobotoRegular, 0, {"kern", "liga"}, "office AV To fi", 24},
      {test_fonts::kRobotoRegular, 0, {"-kern", "-liga"}, "office AV To fi", 24},
      {test_fonts::kNotoSansCjk, 0, {"kern"}, "一二三 テスト", 24},
      {test_fonts::kNotoColorEmoji, 0, {}, "\U0001F600\U0001F44D\U0001F3FD", 109},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font.string() + " " + c.text);
    auto parsed = test_fonts::parsed_font(c.font, c.face_index);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().to_string();
    parsed->harfbuzz_features = c.features;
    std::vector<ParsedFont> fonts;
    fonts.push_back(std::move(*parsed));
    auto shaper = HarfbuzzShaper::create(fonts);
    ASSERT_TRUE(shaper.has_value()) << shaper.error().to_string();
    std::vector<char32_t> no_glyphs;
    // 12 points at 144 dpi: 24 pixels.
    auto glyphs = (*shaper)->shape(c.text, 12.0, 144, no_glyphs, std::nullopt,
                                   bidi::Direction::LeftToRight, std::nullopt, nullptr);
    ASSERT_TRUE(glyphs.has_value()) << glyphs.error().to_string();
    // A missing character would give glyph 0 on both sides and could compare equal, so it is ruled
    // out here.
    EXPECT_TRUE(no_glyphs.empty());
    std::vector<PeerGlyph> ours;
    for (const GlyphInfo& g : *glyphs) {
      // 14.5 pixels become 928 units. Rounding matters because a plain cast would turn a value
      // just below a whole unit into the unit beneath it.
      ours.push_back({g.glyph_pos, g.cluster, static_cast<int>(std::lround(g.x_advance * 64)),
                      static_cast<int>(std::lround(g.y_advance * 64)),
                      static_cast<int>(std::lround(g.x_offset * 64)),
                      static_cast<int>(std::lround(g.y_offset * 64))});
    }
    std::string joined;
    // Puts a comma before each feature but the first: kern and liga become "kern,liga", and no
    // features give an empty text.
    for (const auto& f : c.features) joined += (joined.empty() ? "" : ",") + f;
    EXPECT_EQ(ours, hb_shape(c.font, c.face_index, c.pixels, joined, c.text));
  }
}

TEST(HbShapePeerTest, TheArrowLigatureCoversTwoCells) {
  const auto font = test_fonts::jetbrains_mono("Regular");
  auto parsed = test_fonts::parsed_font(font);
  ASSERT_TRUE(parsed.has_value());
  std::vector<ParsedFont> fonts;
  fonts.push_back(std::move(*parsed));
  auto shaper = HarfbuzzShaper::create(fonts);
  ASSERT_TRUE(shaper.has_value());
  std::vector<char32_t> no_glyphs;
  auto glyphs = (*shaper)->shape("->", 12.0, 144, no_glyphs, std::nullopt,
                                 bidi::Direction::LeftToRight, std::nullopt, nullptr);
  ASSERT_TRUE(glyphs.has_value());
  const auto peer = hb_shape(font, 0, 24, "kern,liga,clig", "->");
  // Stops the test on a difference in length, since the loop indexes both lists by the peer's
  // size.
  ASSERT_EQ(glyphs->size(), peer.size());
  int cells = 0;
  for (std::size_t i = 0; i < peer.size(); ++i) {
    EXPECT_EQ((*glyphs)[i].glyph_pos, peer[i].glyph);
    // Summed over the glyphs, so the check holds whether the font draws the arrow as one glyph or
    // as several.
    cells += (*glyphs)[i].num_cells;
  }
  // Not the glyphs of '-' and '>' on their own.
  const auto plain = hb_shape(font, 0, 24, "-calt", "->");
  EXPECT_NE(peer.front().glyph, plain.front().glyph);
  EXPECT_EQ(cells, 2);
}

}  // namespace
}  // namespace font::shape
