// Setting sizes: cell metrics against ftdump, fixed strikes of Terminus, the
// size cache, cap heights, and the fallbacks for faces without height or
// advances.

#include <cmath>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/raster/face.h"
#include "font/tests/font-test-support.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"

namespace font::raster {
namespace {

using ::testing::HasSubstr;

double ftdump_number(const std::string& dump, const std::string& field) {
  std::smatch match;
  const std::regex line("\\n\\s*" + field + ":\\s*(-?[0-9]+)");
  EXPECT_TRUE(std::regex_search(dump, match, line)) << field;
  return match.empty() ? 0 : std::stod(match[1].str());
}

std::string ftdump(const std::filesystem::path& path) {
  return test_fonts::peer_output("ftdump " + test_support::shell_quote(path.string()));
}

// A scalable face's cell: the line height ftdump reports, scaled to the pixel
// size; for a monospace face also its advance (rounded to a whole pixel by
// hinting).
TEST(FaceSizeTest, ScalableCellMetricsAgreeWithFtdump) {
  struct Case {
    std::filesystem::path path;
    double points;
    std::uint32_t dpi;
    bool monospace;
  };
  const Case cases[] = {
      {test_fonts::jetbrains_mono("Regular"), 12.0, 96, true},
      {test_fonts::jetbrains_mono("Bold"), 10.0, 72, true},
      {test_fonts::jetbrains_mono("Thin"), 15.5, 110, true},
      {test_fonts::kRobotoRegular, 11.0, 96, false},
      {test_fonts::kNotoSansCjk, 14.0, 96, false},
  };
  for (const Case& c : cases) {
    const std::string dump = ftdump(c.path);
    const double em = ftdump_number(dump, "EM size");
    const double pixels = c.points * c.dpi / 72.0;
    auto face = test_fonts::open_face(c.path);
    ASSERT_TRUE(face.has_value()) << face.error().to_string();
    auto size = face->set_font_size(c.points, c.dpi);
    ASSERT_TRUE(size.has_value()) << size.error().to_string();
    EXPECT_TRUE(size->is_scaled);
    EXPECT_NEAR(size->height, ftdump_number(dump, "height") * pixels / em, 0.05) << c.path;
    if (c.monospace) {
      EXPECT_NEAR(size->width, ftdump_number(dump, "max_advance_width") * pixels / em, 0.5)
          << c.path;
      EXPECT_EQ(size->width, std::round(size->width)) << "hinted advances are whole pixels";
    }
    ASSERT_TRUE(size->cap_height.has_value()) << c.path;
    EXPECT_DOUBLE_EQ(*size->cap_height_ratio, *size->cap_height / size->height);
  }
}

struct Strike {
  int height;
  int width;
};

// "     1: height 14, width 7" lines of ftdump's "fixed size" section.
std::vector<Strike> ftdump_strikes(const std::filesystem::path& path) {
  const std::string dump = ftdump(path);
  std::vector<Strike> strikes;
  const std::regex line("\\n\\s*[0-9]+: height ([0-9]+), width ([0-9]+)");
  for (auto it = std::sregex_iterator(dump.begin(), dump.end(), line); it != std::sregex_iterator();
       ++it) {
    strikes.push_back({std::stoi((*it)[1].str()), std::stoi((*it)[2].str())});
  }
  return strikes;
}

// Terminus has no outlines: a size it has no strike for picks the nearest
// strike, the earlier one on a tie, and the cell is that strike's height and
// the widest of its advances and its nominal width (which ftdump shows and
// which may be a pixel narrower than the advance).
TEST(FaceSizeTest, BitmapFontsSelectTheNearestStrike) {
  struct Case {
    std::filesystem::path path;
    int pixels;
    int expected_height;
  };
  const auto subset = test_fonts::generated("terminus-12-14-18.otb");
  const Case cases[] = {
      {subset, 16, 14},  // 2 from 14 and from 18: the earlier wins
      {subset, 17, 18},
      {subset, 13, 12},
      {subset, 40, 18},
      {test_fonts::kTerminus, 15, 14},
      {test_fonts::kTerminus, 16, 16},
      {test_fonts::kTerminus, 23, 22},
      {test_fonts::kTerminus, 30, 28},
  };
  for (const Case& c : cases) {
    const std::vector<Strike> strikes = ftdump_strikes(c.path);
    const auto strike = std::find_if(strikes.begin(), strikes.end(),
                                     [&](const Strike& s) { return s.height == c.expected_height; });
    ASSERT_NE(strike, strikes.end()) << c.path << " has no strike " << c.expected_height;
    auto face = test_fonts::open_face(c.path);
    ASSERT_TRUE(face.has_value()) << face.error().to_string();
    // At 72 dpi a point is a pixel.
    auto size = face->set_font_size(c.pixels, 72);
    ASSERT_TRUE(size.has_value()) << size.error().to_string();
    EXPECT_FALSE(size->is_scaled) << c.path << " at " << c.pixels;
    EXPECT_EQ(size->height, strike->height) << c.path << " at " << c.pixels;
    EXPECT_GE(size->width, strike->width) << c.path << " at " << c.pixels;
    EXPECT_LE(size->width, strike->width + 1) << c.path << " at " << c.pixels;
    EXPECT_EQ(face->get()->size->metrics.y_ppem, strike->height);
  }
}

TEST(FaceSizeTest, RepeatedRequestsComeFromTheCache) {
  auto& logger = test_support::CaptureLogger::instance();
  auto face = test_fonts::open_face(test_fonts::jetbrains_mono("Regular"));
  ASSERT_TRUE(face.has_value());
  const auto computations = [&] {
    int n = 0;
    for (const auto& r : logger.take()) {
      if (r.message.starts_with("set_char_size computing")) ++n;
    }
    return n;
  };
  logger.clear();
  auto first = face->set_font_size(12.0, 96);
  auto again = face->set_font_size(12.0, 96);
  ASSERT_TRUE(first.has_value() && again.has_value());
  EXPECT_EQ(*first, *again);
  EXPECT_EQ(computations(), 1);

  auto other_dpi = face->set_font_size(12.0, 144);
  ASSERT_TRUE(other_dpi.has_value());
  EXPECT_EQ(computations(), 1);
  EXPECT_GT(other_dpi->height, first->height);
}

// The cap height is the distance between the first and last inked rows of
// the letter I, however it is rendered.
TEST(FaceSizeTest, CapHeightFromTheRenderedLetterI) {
  const FreeTypeLoadTarget targets[] = {FreeTypeLoadTarget::Normal, FreeTypeLoadTarget::Mono,
                                        FreeTypeLoadTarget::HorizontalLcd};
  // sCapHeight is 730 units of 1000; at 16 pixels the I is about 11.7 rows tall.
  for (const FreeTypeLoadTarget target : targets) {
    FontOptions options;
    options.freetype_load_target = target;
    auto face = test_fonts::open_face(test_fonts::jetbrains_mono("Regular"), 0, 0, options);
    ASSERT_TRUE(face.has_value());
    auto size = face->set_font_size(12.0, 96);
    ASSERT_TRUE(size.has_value());
    ASSERT_TRUE(size->cap_height.has_value()) << static_cast<int>(target);
    EXPECT_GE(*size->cap_height, 10.0) << static_cast<int>(target);
    EXPECT_LE(*size->cap_height, 12.0) << static_cast<int>(target);
  }
}

TEST(FaceSizeTest, FaceWithoutHeightOrStrikesFails) {
  auto face = test_fonts::open_face(test_fonts::generated("zero-height.ttf"));
  ASSERT_TRUE(face.has_value());
  auto size = face->set_font_size(12.0, 96);
  ASSERT_FALSE(size.has_value());
  EXPECT_EQ(size.error().to_string(), "font has 0 height, fallback to bitmaps");
}

TEST(FaceSizeTest, WidthFallsBackToLowGlyphsThenToTheHeight) {
  auto& logger = test_support::CaptureLogger::instance();
  {
    // ASCII advances are 0; glyph 3 is 700 units wide. No letter I.
    auto face = test_fonts::open_face(test_fonts::generated("advance-by-index.ttf"));
    ASSERT_TRUE(face.has_value());
    auto size = face->set_font_size(10.0, 72);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 7.0);
    EXPECT_FALSE(size->cap_height.has_value());
    EXPECT_FALSE(size->cap_height_ratio.has_value());
  }
  logger.clear();
  auto face = test_fonts::open_face(test_fonts::generated("no-advance.ttf"));
  ASSERT_TRUE(face.has_value());
  auto size = face->set_font_size(10.0, 72);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, size->height);
  EXPECT_THAT(logger.records_for("corvane_font::ftwrap"),
              ::testing::Contains(::testing::Field(
                  &test_support::LogRecord::message,
                  "Couldn't find usable advance metrics out of 4 glyphs sampled from the font, so "
                  "guessing width == height")));
}

}  // namespace
}  // namespace font::raster
