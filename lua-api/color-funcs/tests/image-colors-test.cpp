// Colours extracted from generated images: four known colours come back in
// order of area, the threshold is lowered when too few pass, the cache
// spares a second decode, and the parameters and files fail with the texts
// a script sees.

#include "lua-api/color-funcs/image-colors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lua-api/color-funcs/image-scale.h"
#include "lua-api/color-funcs/tests/color-lua.h"
#include "test-support/capture-logger.h"
#include "test-support/images/image-writer.h"
#include "test-support/log-level.h"
#include "test-support/temp-dir.h"

namespace lua_api::color_funcs {
namespace {

using test_support::Rgb;

// Vertical bands of the given widths and colours, `height` rows.
std::string write_bands(const test_support::TempDir& dir, const std::string& name,
                        const std::vector<std::pair<std::uint32_t, Rgb>>& bands, std::uint32_t height) {
  // The image is as wide as all bands together, and every row repeats the same pixels, so a band's
  // share of the area equals its share of the width.
  std::uint32_t width = 0;
  for (const auto& band : bands) width += band.first;
  std::vector<std::uint8_t> rgba;
  // Widening the first factor makes the whole product run in std::size_t instead of 32 bits.
  rgba.reserve(static_cast<std::size_t>(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (const auto& [w, c] : bands) {
      for (std::uint32_t x = 0; x < w; ++x) rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
    }
  }
  const std::vector<std::uint8_t> png = test_support::encode_png(width, height, rgba);
  return dir.file(name, std::string(png.begin(), png.end()));
}

// Channels run from 0 to 1, so they are scaled to bytes and may be off by half a step. Alpha must
// be exactly 1. The index serves just to name the colour in a failure message.
void expect_colour(const color::SrgbaTuple& got, const Rgb& want, std::size_t index) {
  EXPECT_NEAR(got.r * 255, want[0], 0.5) << "colour " << index;
  EXPECT_NEAR(got.g * 255, want[1], 0.5) << "colour " << index;
  EXPECT_NEAR(got.b * 255, want[2], 0.5) << "colour " << index;
  EXPECT_EQ(got.a, 1.0f) << "colour " << index;
}

// The widths fall from left to right and add up to 640, so this order is also the expected order
// by area. They must stay multiples of 10, because the tests divide them by 10 for the 64-pixel
// image.
const std::vector<std::pair<std::uint32_t, Rgb>> kFourBands = {
    {280, {0xff, 0x00, 0x00}}, {160, {0x00, 0x00, 0xff}}, {120, {0x00, 0xc0, 0x00}}, {80, {0x20, 0x20, 0x20}}};

TEST(ImageColors, FourKnownColoursInOrderOfArea) {
  test_support::TempDir dir;
  // At 640 x 480 the image is used as it is; at 64 x 48 it is enlarged,
  // which blends the bands' edges into colours of their own.
  for (const auto& [width_scale, name] : {std::pair{10u, "exact.png"}, std::pair{1u, "small.png"}}) {
    std::vector<std::pair<std::uint32_t, Rgb>> bands;
    // Dividing first is exact for these widths: 280 / 10 * 10 gives 280 and 280 / 10 * 1 gives 28,
    // so both images keep the same proportions.
    for (const auto& [w, c] : kFourBands) bands.push_back({w / 10 * width_scale, c});
    const std::string file = write_bands(dir, name, bands, 48 * width_scale);
    auto colors = extract_colors_from_image(file, ExtractColorParams{.num_colors = 4});
    ASSERT_TRUE(colors) << name << ": " << colors.error().to_string();
    // The size must be settled before the loop below indexes four entries.
    ASSERT_EQ(colors->size(), 4u) << name;
    for (std::size_t i = 0; i < 4; ++i) expect_colour((*colors)[i], kFourBands[i].second, i);
  }
}

TEST(ImageColors, ThresholdLoweredUntilEnoughOrTwo) {
  // The capture logger is one shared instance, so records left by earlier tests would otherwise be
  // counted below.
  test_support::CaptureLogger::instance().clear();
  test_support::LogLevelGuard level(logging::Level::Trace);
  test_support::TempDir dir;
  const std::string red = write_bands(dir, "red.png", {{8, {255, 0, 0}}}, 8);
  // The defaults, but for the size bound: the image is used as it is.
  const ExtractColorParams as_is{.max_width = 8, .max_height = 8};
  // One flat colour can never satisfy the default request for 16, so the search runs through all
  // its thresholds and then fails.
  auto defaults = extract_colors_from_image(red, as_is);
  ASSERT_FALSE(defaults);
  EXPECT_EQ(defaults.error().to_string(),
            "extract_colors_from_image: only found 1 out of requested 16 colors.");
  std::vector<std::string> reduced, warnings;
  for (const auto& record : test_support::CaptureLogger::instance().take()) {
    if (record.message.find("reducing threshold") != std::string::npos) reduced.push_back(record.message);
    if (record.level == logging::Level::Warn) warnings.push_back(record.message);
  }
  // The messages run from 49 down to 2, which makes 49 - 2 + 1 = 48. The search stops at 2 even
  // though the request is still not met.
  ASSERT_EQ(reduced.size(), 48u);
  EXPECT_EQ(reduced.front(),
            "extract_colors_from_image: reducing threshold to 49 to satisfy request for 16 colors");
  EXPECT_EQ(reduced.back(),
            "extract_colors_from_image: reducing threshold to 2 to satisfy request for 16 colors");
  // There is a single warning, with the threshold finally reached, and it is logged although the
  // call goes on to fail. The messages for the single steps are below warning level.
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "extract_colors_from_image: adjusted threshold 2 in order to satisfy num_colors=16"});
  // A request for 0 colours still gives the one that was found, the same as a request for 1.
  for (const std::uint64_t wanted : {1u, 0u}) {
    ExtractColorParams params = as_is;
    params.num_colors = wanted;
    auto one = extract_colors_from_image(red, params);
    ASSERT_TRUE(one) << one.error().to_string();
    ASSERT_EQ(one->size(), 1u);
    expect_colour(one->front(), {255, 0, 0}, 0);
  }
  // White lies above the default brightness window.
  const std::string white = write_bands(dir, "white.png", {{4, {255, 255, 255}}}, 4);
  auto none = extract_colors_from_image(white, as_is);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().to_string(), "extract_colors_from_image: only found 0 out of requested 16 colors.");
  // White has L* 100, so a maximum of 101 takes it in with some room for rounding.
  auto bright = extract_colors_from_image(
      white, ExtractColorParams{.max_brightness = 101, .num_colors = 1, .max_width = 8, .max_height = 8});
  ASSERT_TRUE(bright) << bright.error().to_string();
  expect_colour(bright->front(), {255, 255, 255}, 0);
}

TEST(ImageColors, CacheSparesTheDecodeUntilTheFileChanges) {
  test_support::LogLevelGuard level(logging::Level::Trace);
  test_support::TempDir dir;
  const std::string file = write_bands(dir, "cached.png", {{6, {0, 0, 255}}, {2, {255, 0, 0}}}, 4);
  // Counts the decodes of this file since the last call. take() hands over the records and empties
  // the logger, so each check sees just what was logged after the previous one.
  auto loads = [&] {
    std::size_t n = 0;
    for (const auto& record : test_support::CaptureLogger::instance().take()) {
      if (record.message == "loading image " + file) ++n;
    }
    return n;
  };
  const ExtractColorParams params{.num_colors = 2, .max_width = 8, .max_height = 4};
  test_support::CaptureLogger::instance().clear();
  auto first = extract_colors_from_image(file, params);
  ASSERT_TRUE(first) << first.error().to_string();
  EXPECT_EQ(loads(), 1u);
  auto second = extract_colors_from_image(file, params);
  ASSERT_TRUE(second);
  // The result served from the cache must equal the decoded one, not merely arrive without a load.
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(loads(), 0u);
  // Another sampling step is another entry.
  ASSERT_TRUE(extract_colors_from_image(file, ExtractColorParams{.num_colors = 2, .fuzziness = 1, .max_width = 8, .max_height = 4}));
  EXPECT_EQ(loads(), 1u);
  // A new modification time reads the file again.
  const timespec times[2] = {{0, UTIME_OMIT}, {12345, 678}};
  // UTIME_OMIT leaves the access time alone, and the modification time is set to a fixed old
  // value. The contents stay the same, so the time alone causes the next load, and the test need
  // not wait for the clock.
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_TRUE(extract_colors_from_image(file, params));
  EXPECT_EQ(loads(), 1u);
  // Sixteen other keys push the first one out.
  for (std::uint64_t f = 100; f < 116; ++f) {
    // The image has 8 * 4 = 32 pixels, so steps of 100 to 115 sample just the first one. Asking
    // for 0 colours lets each call succeed with that single colour while it still fills a cache
    // entry.
    ASSERT_TRUE(extract_colors_from_image(
        file, ExtractColorParams{.num_colors = 0, .fuzziness = f, .max_width = 8, .max_height = 4}));
  }
  // Throws away the records of the sixteen loads above; without this the next check would count
  // them too.
  loads();
  ASSERT_TRUE(extract_colors_from_image(file, params));
  EXPECT_EQ(loads(), 1u);
}

TEST(ImageColors, CandidatesOrderedByCountThenBytes) {
  // Equal counts: the higher RGBA bytes first, wherever they are in the image.
  test_support::TempDir dir;
  // Blue is on the left and red on the right, so an order taken from the image position would give
  // the opposite of what is expected.
  const std::string file = write_bands(dir, "ties.png", {{1, {0, 0, 255}}, {1, {255, 0, 0}}}, 1);
  // A step of 1 reads both pixels, giving each colour a count of 1, and threshold 0 keeps the
  // distance between them from mattering. The tie is settled by the bytes: ff 00 00 ff is above 00
  // 00 ff ff.
  auto colors = extract_colors_from_image(file, ExtractColorParams{.threshold = 0, .num_colors = 2, .fuzziness = 1, .max_width = 2, .max_height = 1});
  ASSERT_TRUE(colors) << colors.error().to_string();
  ASSERT_EQ(colors->size(), 2u);
  expect_colour((*colors)[0], {255, 0, 0}, 0);
  expect_colour((*colors)[1], {0, 0, 255}, 1);
  // A sampling step beyond the pixel count sees only the top-left pixel.
  auto first = extract_colors_from_image(file, ExtractColorParams{.threshold = 0, .num_colors = 0, .fuzziness = 99, .max_width = 2, .max_height = 1});
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 1u);
  // Red wins the tie when both pixels are read, so getting blue shows that just the left pixel was
  // sampled.
  expect_colour(first->front(), {0, 0, 255}, 0);
}

TEST(ImageColors, SelectionBoundaries) {
  // The two candidates differ in L* alone, so each limit can be tested by itself. In the calls
  // below the fourth argument is the distance threshold, the sixth the highest L* and the last the
  // contrast limit.
  const LabColor a{50, 0, 0}, b{60, 0, 0};
  // The limit is computed rather than written as a decimal, so that the comparison at the boundary
  // is exact.
  const float distance = color::ciede2000({50, 0, 0, 1}, {60, 0, 0, 1});
  std::vector<LabColor> chosen;
  // A candidate exactly at the threshold passes; one below is skipped.
  select_colors({a, b}, chosen, 0, distance, 0, 90, 0);
  EXPECT_EQ(chosen.size(), 2u);
  chosen.clear();
  // nextafter gives the very next float above the distance, the smallest threshold that b can
  // fail. The first candidate has nothing to be compared with and stays.
  select_colors({a, b}, chosen, 0, std::nextafter(distance, 100.0f), 0, 90, 0);
  EXPECT_EQ(chosen.size(), 1u);
  // L* equal to the maximum is inside the window.
  chosen.clear();
  // With a single candidate the threshold of 50 has nothing to measure against, so the brightness
  // limit alone decides.
  select_colors({b}, chosen, 0, 50, 0, 60, 0);
  EXPECT_EQ(chosen.size(), 1u);
  // Lightness contrast (60 + 5) / (50 + 5) is about 1.18.
  chosen.clear();
  // The threshold is 0 here, which leaves the contrast to decide: 65 / 55 = 1.18 is below 1.2, so
  // b is dropped, while the limit of 1.1 further down lets it in.
  select_colors({a, b}, chosen, 0, 0, 0, 90, 1.2f);
  EXPECT_EQ(chosen.size(), 1u);
  chosen.clear();
  select_colors({a, b}, chosen, 0, 0, 0, 90, 1.1f);
  EXPECT_EQ(chosen.size(), 2u);
}

TEST(ImageScale, FitKeepsTheAspectRatio) {
  // The smaller of the two scales applies, and it enlarges as well as shrinks. For 100 x 50 it is
  // min(6.4, 9.6) = 6.4, giving 640 x 320. For 10000 x 1 it is 0.064, and the height that would
  // vanish is held at 1.
  const std::pair<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, std::uint32_t>> cases[] = {
      {{640, 480}, {640, 480}}, {{100, 50}, {640, 320}}, {{1000, 1000}, {480, 480}}, {{10000, 1}, {640, 1}}};
  for (const auto& [in, out] : cases) {
    const FittedSize size = fit_within(in.first, in.second, 640, 480);
    EXPECT_EQ(std::pair(size.width, size.height), out) << in.first << "x" << in.second;
  }
}

using ImageColorsLuaTest = ColorLuaTest;

TEST_F(ImageColorsLuaTest, FromLua) {
  test_support::TempDir dir;
  std::vector<std::pair<std::uint32_t, Rgb>> bands;
  // The bands become 28, 16, 12 and 8 pixels wide, so the script sees the 64 x 48 image that has
  // to be enlarged.
  for (const auto& [w, c] : kFourBands) bands.push_back({w / 10, c});
  const std::string file = write_bands(dir, "four.png", bands, 48);
  // This file exists and can be opened, so it fails in decoding, whereas the missing one fails
  // earlier, when its modification time is read.
  const std::string text = dir.file("text.png", "not an image");
  const std::string missing = (dir.path() / "missing.png").string();
  // The unknown field foo is ignored, but a known field of the wrong type is an error. The colours
  // are compared by a small delta_e, since enlarging may shift them slightly. The paths stand
  // inside single-quoted Lua strings and so must contain no quote or backslash.
  const std::pair<std::string, std::string> cases[] = {
      {"(function() local c = color.extract_colors_from_image('" + file +
           "', { num_colors = 4, foo = 1 }) return #c, c[1]:delta_e(color.parse('red')) < 0.5, "
           "c[2]:delta_e(color.parse('blue')) < 0.5 end)()",
       "4 true true"},
      {"#color.extract_colors_from_image('" + file + "', { num_colors = 1 })", "1"},
      {"color.extract_colors_from_image('" + file + "', { threshold = 'x' })",
       "error: bad argument #2: error converting Lua table to "
       "color_funcs::image_colors::ExtractColorParams"},
      {"color.extract_colors_from_image('" + file + "', 5)",
       "error: bad argument #2: error converting Lua integer to "
       "color_funcs::image_colors::ExtractColorParams"},
      {"color.extract_colors_from_image('" + file + "', { fuzziness = 0 })",
       "error: fuzziness must be at least 1"},
      {"color.extract_colors_from_image('" + missing + "')",
       "error: error getting modified time for " + missing + ": No such file or directory"},
      {"color.extract_colors_from_image('" + text + "')", "error: "},
      {"color.extract_colors_from_image()",
       "error: bad argument #1: error converting Lua nil to String (expected string or number)"},
  };
  for (const auto& [expression, expected] : cases) {
    // Just the start of the text is compared, because some errors go on with details that the
    // cases leave open.
    EXPECT_EQ(eval(expression).substr(0, expected.size()), expected) << expression;
  }
  // The case above accepts any error for the text file; this check adds that the message names the
  // decoding step and the path.
  EXPECT_NE(eval("color.extract_colors_from_image('" + text + "')").find(" while decoding image from " + text),
            std::string::npos);
  EXPECT_NE(eval("color.extract_colors_from_image('" + file + "', { threshold = 'x' })").find("threshold"),
            std::string::npos);
}

}  // namespace
}  // namespace lua_api::color_funcs
