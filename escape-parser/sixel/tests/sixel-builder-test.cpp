/*
 * Feeds sixel data to SixelBuilder and compares the resulting record with the expected commands,
 * aspect and size. Most tests go through decode(), which builds, pushes and finishes in one step;
 * the test of the byte bound drives a builder itself, since it also needs overflowed(). The raster
 * test reads a shared captured log as well.
 */
#include "escape-parser/sixel/sixel-builder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/vt/tests/recording-actor.h"

namespace escape_parser {
namespace {

using namespace sixel;

// Since finish() runs before the return, a command still open at the end of the data is part of
// the result.
Sixel decode(std::string_view data, std::vector<std::int64_t> header = {},
             std::size_t max_bytes = limits::kMaxSixelDataBytes) {
  SixelBuilder builder(header, max_bytes);
  builder.push(data);
  return builder.finish();
}

std::vector<std::string> describe(const Sixel& sixel) {
  std::vector<std::string> out;
  for (const SixelData& d : sixel.data) out.push_back(debug_string(d));
  return out;
}

TEST(SixelBuilder, RasterColoursAndBands) {
  // The first "#0" has four separators and defines the colour, the second has none and selects it.
  // The quote command is closed by the '#' after it.
  const Sixel s = decode("\"1;1;6;6#0;2;100;0;0#0~~-~~");
  EXPECT_EQ(s.pan, 1);
  EXPECT_EQ(s.pad, 1);
  EXPECT_EQ(s.pixel_width, 6u);
  EXPECT_EQ(s.pixel_height, 6u);
  EXPECT_EQ(s.data, (std::vector<SixelData>{
                        DefineColorMapRGB{0, RgbColor::from_rgb(255, 0, 0)},
                        SelectColorMapEntry{0}, Data{63}, Data{63}, NewLine{}, Data{63}, Data{63}}));
}

TEST(SixelBuilder, Commands) {
  struct Case {
    std::string_view data;
    std::vector<SixelData> expected;
  };
  // The rows cover missing, surplus and oversized numbers as well as plain commands. What decides
  // between selecting and defining a colour is the count of separators, not of digits, so
  // "#1;2;;;" is a definition with three empty components.
  for (const Case& c : {
           // '~' is 0x7E, and less 0x3F that is 63, a column with all six pixels set.
           Case{"!5~", {Repeat{5, 63}}},
           Case{"!~", {Repeat{4294967295u, 63}}},
           Case{"!5", {}},  // a repeat without its data byte is dropped
           Case{"!3?$!2@", {Repeat{3, 0}, CarriageReturn{}, Repeat{2, 1}}},
           Case{"#1;1;120;50;100", {DefineColorMapHSL{1, 120, 50, 100}}},
           Case{"#2;2;50;50;50", {DefineColorMapRGB{2, RgbColor::from_rgb(127, 127, 127)}}},
           Case{"#3", {SelectColorMapEntry{3}}},
           Case{"#", {SelectColorMapEntry{65535}}},
           Case{"#1;2;3;4", {SelectColorMapEntry{1}}},  // three separators still select
           Case{"#1;2;;;", {DefineColorMapRGB{1, RgbColor::from_rgb(255, 255, 255)}}},
           Case{"#1;1;;;", {DefineColorMapHSL{1, 65535, 255, 255}}},
           Case{"#1;2;100;40;20;99;7", {DefineColorMapRGB{1, RgbColor::from_rgb(255, 102, 51)}}},
           Case{"#1;2;300;0;0", {DefineColorMapRGB{1, RgbColor::from_rgb(255, 0, 0)}}},
           Case{"#99999999999999999999999", {SelectColorMapEntry{65535}}},
           Case{"12;34~", {Data{63}}},  // digits and ";" before any command
           Case{"#1;2;0;0;100\n~", {DefineColorMapRGB{1, RgbColor::from_rgb(0, 0, 255)}, Data{63}}},
           Case{"?-$", {Data{0}, NewLine{}, CarriageReturn{}}},
       }) {
    // The data is added to the message to tell which row failed.
    EXPECT_EQ(decode(c.data).data, c.expected) << c.data;
  }
}

TEST(SixelBuilder, RasterAttributes) {
  // One separator is too few for a size, so only the aspect is taken.
  Sixel s = decode("\"3;4");
  EXPECT_EQ(s.pan, 3);
  EXPECT_EQ(s.pad, 4);
  EXPECT_EQ(s.pixel_width, std::nullopt);

  // Empty aspect fields fall back to 2 and 1, while the three separators still let the size
  // through.
  s = decode("\";;2;3");
  EXPECT_EQ(s.pan, 2);
  EXPECT_EQ(s.pad, 1);
  EXPECT_EQ(s.pixel_width, 2u);
  EXPECT_EQ(s.pixel_height, 3u);
}

TEST(SixelBuilder, OversizedRasterDropsDimensionsAndEarlierData) {
  auto& log = testing::CapturedLog::instance();
  // The log is shared by the whole process. Clearing it makes entries[0] the error from the first
  // decode below.
  log.entries.clear();
  // 20000 times 20000 is 400000000, above the limit of 100000000. The two columns before the
  // raster command are lost and the one after it stays.
  const Sixel s = decode("~~\"1;1;20000;20000~");
  EXPECT_EQ(s.pixel_width, std::nullopt);
  EXPECT_EQ(s.pixel_height, std::nullopt);
  EXPECT_EQ(s.data, (std::vector<SixelData>{Data{63}}));

  // A missing height counts as all bits set, which overflows.
  const Sixel missing = decode("\"1;1;5~");
  EXPECT_EQ(missing.pixel_width, std::nullopt);
  EXPECT_EQ(missing.data, (std::vector<SixelData>{Data{63}}));

  // Comes after the checks on the decoded data, so those run even when the log can't be captured.
  if (!log.installed()) GTEST_SKIP() << "another logger is installed";
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries[0].level, logging::Level::Error);
  EXPECT_EQ(log.entries[0].target, "corvane_escape_parser::parser::sixel");
  EXPECT_EQ(log.entries[0].message,
            "Ignoring sixel data 20000x20000 because 400000000 bytes either overflows or exceeds "
            "the max allowed 100000000");
}

TEST(SixelBuilder, Header) {
  struct Case {
    std::vector<std::int64_t> params;
    std::int64_t pan;
    bool transparent;
    std::optional<std::int64_t> grid;
  };
  // Values without an aspect of their own, such as 12 and -1, give 2 like an empty header. The
  // last two rows show that only a second parameter of 1 means transparent, and that a grid size
  // of 0 is kept as a value.
  for (const Case& c : {
           Case{{}, 2, false, std::nullopt},
           Case{{2}, 5, false, std::nullopt},
           Case{{3}, 3, false, std::nullopt},
           Case{{6}, 2, false, std::nullopt},
           Case{{8}, 1, false, std::nullopt},
           Case{{12}, 2, false, std::nullopt},
           Case{{-1}, 2, false, std::nullopt},
           Case{{0, 1, 0}, 2, true, 0},
           Case{{0, 2, 7}, 2, false, 7},
       }) {
    const Sixel s = decode("", c.params);
    EXPECT_EQ(s.pan, c.pan);
    EXPECT_EQ(s.pad, 1);
    EXPECT_EQ(s.background_is_transparent, c.transparent);
    EXPECT_EQ(s.horizontal_grid_size, c.grid);
  }
}

TEST(SixelBuilder, DataBeyondTheBoundIsDropped) {
  // Four bytes let "#1~~" through. The fifth sets the flag, and the record keeps what was decoded
  // up to then.
  SixelBuilder builder({}, /*max_data_bytes=*/4);
  // Pushing byte by byte shows that the bound counts across calls.
  for (char c : std::string_view("#1~~~~~~")) builder.push(static_cast<std::uint8_t>(c));
  EXPECT_TRUE(builder.overflowed());
  EXPECT_EQ(builder.finish().data,
            (std::vector<SixelData>{SelectColorMapEntry{1}, Data{63}, Data{63}}));
}

TEST(SixelBuilder, DebugForms) {
  // Each colour command is closed by the byte that follows it: "#4" is stored only when '$'
  // arrives, yet still ahead of the carriage return.
  EXPECT_EQ(describe(decode("!5~#1;2;100;0;0#1;1;1;2;3#4$-?")),
            (std::vector<std::string>{
                "Repeat { repeat_count: 5, data: 63 }",
                "DefineColorMapRGB { color_number: 1, rgb: #ff0000 }",
                "DefineColorMapHSL { color_number: 1, hue_angle: 1, lightness: 2, saturation: 3 }",
                "SelectColorMapEntry(4)", "CarriageReturn", "NewLine", "Data(0)"}));
}

}  // namespace
}  // namespace escape_parser
